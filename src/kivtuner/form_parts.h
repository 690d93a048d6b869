// Pieces the settings screens share: the Alt-A status line, storing an edited text into a
// record field without disturbing an unchanged one, and running one of the program's menus.
#pragma once

#include <cstdint>
#include <string>

#include "forms/form.h"
#include "menus/menu.h"
#include "text/strings.h"

namespace kivtuner {

constexpr uint8_t kKeyAltT = 148;  // translates {nnn} groups on the bottom-line screen
constexpr uint8_t kKeyAltA = 158;  // shows the ASCII chart from any field

// The screens that edit raw character codes offer the ASCII chart on Alt-A and say so in their
// status line. Called after the fields are defined: each new form clears the binding again.
inline void OfferAsciiChart() {
  StatusLine2 =
      " \x1B\x1A=Edit  \x18\x19=Change fields  F1=Explain  Esc=Cancel  AltA=ASCII Chart  F10=Done ";
  IO_SetScreenHelp(kKeyAltA, "ASCII");
}

// Stores text into a record field only when it differs from what the field holds, so that
// accepting a screen without edits leaves the field byte for byte as it was read, the bytes
// behind its text included, and the configuration counts as unchanged.
template <size_t N>
void StoreText(PString<N>& field, const std::string& text) {
  const std::string cut = text.size() > N ? text.substr(0, N) : text;
  if (field.str() != cut) field = cut;
}

// Runs one of the program's menus (plain texts, no labels) from choice. Esc and F10 leave it
// as its quitPick does, so every menu is left the same way.
inline int RunProgramMenu(MenuDef& menu, int choice, int quitPick) {
  menu.LabelStyle = 0;
  F10MeansEscape = true;
  RunMenu(menu, choice);
  F10MeansEscape = false;
  return MenuEscaped ? quitPick : choice;
}

}  // namespace kivtuner
