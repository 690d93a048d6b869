# The kit's folders under src/, lowest layer first. A folder includes only folders before it;
# the layers test checks this order, and that no folder includes one that includes it back.
set(KIT_FOLDERS platform text screen runtime dialogs library forms menus config)
