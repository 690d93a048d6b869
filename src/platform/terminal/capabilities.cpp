// The terminal's capabilities read from the terminal database, and the capabilities with
// numbers learnt once so that most moves and erases are filled in without the interpreter.
#include "platform/terminal/capabilities.h"

#include <term.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace pc::terminal {

namespace {

// tigetflag gives -1 for a name that is not a boolean capability and 0 for one the terminal lacks;
// both count as false.
bool Flag(const char* name) {
  return tigetflag(name) > 0;
}

}  // namespace

// Copies a capability without its "$<...>" delay marks, so "\x1b[K$<3>" becomes "\x1b[K". Null and
// -1, the two failure results of tigetstr, give an empty string, which stands for "not there" in
// the rest of the code.
std::string WithoutPadding(const char* s) {
  std::string out;
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return out;
  for (const char* p = s; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        // The loop's own step then passes the ">". A "$<" that is never closed is copied as plain
        // text.
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

std::string Capability(const char* name) {
  return WithoutPadding(tigetstr(name));
}

// Fills the capability in with 37 and splits the result around its first run of digits.
// "\x1b[%i%p1%dG" gives "\x1b[38G": prefix "\x1b[", offset 1, suffix "G". Each early return leaves
// direct false, so calls keep going through tiparm.
void NumberForm::Learn(const std::string& capability) {
  cap = capability;
  direct = false;
  if (cap.empty()) return;
  const std::string a = WithoutPadding(tiparm(cap.c_str(), 37));
  const size_t start = a.find_first_of("0123456789");
  if (start == std::string::npos) return;
  const size_t end = a.find_first_not_of("0123456789", start);
  prefix = a.substr(0, start);
  suffix = a.substr(end == std::string::npos ? a.size() : end);
  offset = std::atoi(a.c_str() + start) - 37;
  // A second number proves the split. With a fixed "1;" before the parameter, the first digits
  // would be that 1 and the offset -36, which cannot reproduce 581, so the interpreter stays in
  // use.
  direct = WithoutPadding(tiparm(cap.c_str(), 581)) == Direct(581);
}

std::string NumberForm::operator()(int n) const {
  return direct ? Direct(n) : WithoutPadding(tiparm(cap.c_str(), n));
}

// The same split for two numbers: a usual cup filled in with 37 and 58 gives "\x1b[38;59H", so the
// middle is ";" and both offsets are 1.
void AddressForm::Learn(const std::string& capability) {
  cap = capability;
  direct = false;
  if (cap.empty()) return;
  const std::string a = WithoutPadding(tiparm(cap.c_str(), 37, 58));
  const size_t s1 = a.find_first_of("0123456789");
  if (s1 == std::string::npos) return;
  const size_t e1 = a.find_first_not_of("0123456789", s1);
  if (e1 == std::string::npos) return;
  const size_t s2 = a.find_first_of("0123456789", e1);
  if (s2 == std::string::npos) return;
  size_t e2 = a.find_first_not_of("0123456789", s2);
  if (e2 == std::string::npos) e2 = a.size();
  prefix = a.substr(0, s1);
  middle = a.substr(e1, s2 - e1);
  suffix = a.substr(e2);
  rowOffset = std::atoi(a.c_str() + s1) - 37;
  colOffset = std::atoi(a.c_str() + s2) - 58;
  // Unequal numbers of different lengths also expose a form that sends the column first, since
  // offsets learnt from swapped numbers do not fit here.
  direct = WithoutPadding(tiparm(cap.c_str(), 3, 412)) == Direct(3, 412);
}

std::string AddressForm::operator()(int row, int col) const {
  return direct ? Direct(row, col) : WithoutPadding(tiparm(cap.c_str(), row, col));
}

// The terminal's database entry must already be loaded, as by setupterm, because the tiget calls
// read the current one.
Capabilities ReadCapabilities(ColourValues values) {
  Capabilities c;
  c.enter = Capability("smcup");
  c.leave = Capability("rmcup");
  c.clear = Capability("clear");
  c.sgr0 = Capability("sgr0");
  c.bold = Capability("bold");
  c.blink = Capability("blink");
  c.reverse = Capability("rev");
  c.hide = Capability("civis");
  c.show = Capability("cnorm");
  c.showBlock = Capability("cvvis");
  c.eraseLine = Capability("el");
  c.acsOn = Capability("smacs");
  c.acsOff = Capability("rmacs");
  c.acsEnable = Capability("enacs");
  c.marginsOff = Capability("rmam");
  c.marginsOn = Capability("smam");
  c.carriageReturn = Capability("cr");
  c.left = Capability("cub1");
  c.address.Learn(Capability("cup"));
  c.column.Learn(Capability("hpa"));
  c.row.Learn(Capability("vpa"));
  c.right.Learn(Capability("cuf"));
  c.backColourErase = Flag("bce");
  c.autoMargins = Flag("am");
  c.lateWrap = Flag("xenl");
  // The erase of characters is used where it paints the background (or where it is the
  // terminal's own); with one number, filled in the same way.
  c.eraseChars.Learn(Capability("ech"));
  const std::string af = Capability("setaf"), ab = Capability("setab");
  for (int i = 0; i < 16; ++i) {
    // Slot i of the terminal's palette, or the PC colour it stands for.
    const uint32_t rgb = kPcColours[static_cast<size_t>(AnsiColour(i))];
    const int entry = values == ColourValues::Cube ? NearestCubeEntry(rgb) : i;
    c.foreground[i] = af.empty() ? "" : WithoutPadding(tiparm(af.c_str(), entry));
    c.background[i] = ab.empty() ? "" : WithoutPadding(tiparm(ab.c_str(), entry));
    // Exact colours replace the database strings only where the terminal has both setaf and setab.
    if (values == ColourValues::Exact && !af.empty() && !ab.empty()) {
      c.foreground[i] = "\x1b[" + ExactColourParams(rgb, true) + "m";
      c.background[i] = "\x1b[" + ExactColourParams(rgb, false) + "m";
    }
  }
  c.acsMap.fill(0);
  const std::string acsc = Capability("acsc");
  // acsc is a list of pairs, a letter and the character to send for it; an odd last character is
  // ignored. Letters without a pair stay 0.
  for (size_t i = 0; i + 1 < acsc.size(); i += 2) {
    const auto letter = static_cast<unsigned char>(acsc[i]);
    if (letter < c.acsMap.size()) c.acsMap[letter] = acsc[i + 1];
  }
  return c;
}

}  // namespace pc::terminal
