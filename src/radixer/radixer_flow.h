// The steps of RADIXER that its files share: the help block and the pause.
#pragma once

namespace radixer {

// Clears the screen, writes the help block, pauses when asked and ends with exit code 255.
[[noreturn]] void ShowHelp(bool pause);
// "Press spacebar to continue ... ", a key (at once without a terminal), then the start
// attribute back and the line ended.
void Pause();

}  // namespace radixer
