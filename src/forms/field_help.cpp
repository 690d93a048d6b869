// The per-field help of the form engine: the help-library screen named by the field's code.
#include "forms/form.h"
#include "library/screen_library.h"

void ShowFieldHelp() {
  int n = Form.CurrentField;
  if (n >= 1 && n <= static_cast<int>(Form.HelpCodes.size())) ShowScreen(Form.HelpCodes[n - 1]);
}
