// Random key streams into a form that has a field of every picture class: the engine must
// never crash, never let a value grow past its field, and keep the cursor inside the field.
// Shared by the fuzz target and the unit test that runs a fixed set of streams.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../tests/unit/support/run_body.h"
#include "dialogs/message_box.h"
#include "dialogs/prompts.h"
#include "forms/form.h"
#include "platform/headless/headless.h"

namespace form_keys {

// Mouse actions among the keys: the pointer moved one way far enough to count, or a button
// pressed and let go. They stand for the event codes 128 to 133.
enum MouseAction : uint16_t { kMoveUp = 0xFFF0, kMoveDown, kMoveLeft, kMoveRight, kLeft, kRight };

// Every key the engine acts on, a few it refuses, a spread of typed characters, and the mouse.
inline const std::vector<uint16_t>& Keys() {
  static const std::vector<uint16_t> keys = [] {
    std::vector<uint16_t> k;
    for (int scan :
         {15, 18, 32, 45, 59, 68, 71, 72, 73, 75, 77, 79, 80, 81, 82, 83, 115, 116, 117, 30})
      k.push_back(static_cast<uint16_t>(scan << 8));  // extended keys: 0 and the scan code
    for (int ch : {8, 9, 13, 27, 1, 31}) k.push_back(static_cast<uint16_t>(ch));
    for (char ch : std::string("aZ09 -.,:;!~P$Ye"))
      k.push_back(static_cast<uint16_t>(static_cast<uint8_t>(ch)));
    for (uint16_t m : {kMoveUp, kMoveDown, kMoveLeft, kMoveRight, kLeft, kRight}) k.push_back(m);
    return k;
  }();
  return keys;
}

struct FieldSpec {
  const char* picture;
  const char* start;
};
inline const FieldSpec kFields[] = {
    {"!!!!", "ab"},   {"####", "-1.5"}, {"******", "text"}, {"8888", "1 2"}, {"99/99", "1234"},
    {"@@@@@", "a,b"}, {"PPPPPPPP", ""}, {"RRRRR", "-2.5"},  {"!", "Y"},      {"(999) 999", "12"},
};
constexpr int kFieldCount = sizeof(kFields) / sizeof(kFields[0]);

struct World {
  std::string values[kFieldCount];
  uint8_t flags = 0;
  bool ended = false;
};
inline World& TheWorld() {
  static World world;
  return world;
}

inline void Program() {
  ResetBoxes();
  ResetPrompts();
  ResetForms();
  frame_test::StartLikeAProgram();
  World& w = TheWorld();
  EndAccepts = (w.flags & 1) != 0;
  F10Accepts = (w.flags & 2) != 0;
  WrapLinks = (w.flags & 4) != 0;
  PanelFrame = (w.flags & 8) != 0;
  IO_StartForm((w.flags & 16) ? "Every picture" : "", 1 + (w.flags >> 7), false);
  for (int i = 0; i < kFieldCount; ++i)
    IO_AddText("Field " + std::string(1, static_cast<char>('A' + i)) + ":");
  IO_SetFields(kFieldCount);
  for (int i = 0; i < kFieldCount; ++i) {
    NewFieldStartInsert = (w.flags & 32) ? (i % 2 == 0) : true;
    NewFieldClearOnType = (w.flags & 64) ? (i % 3 == 0) : true;
    w.values[i] = kFields[i].start;
    IO_DefineStr(-1, -1, -1, -1, -1, 12, i + 1, w.values[i], kFields[i].picture);
  }
  IO_Edit();
  w.ended = true;
}

// Runs one stream; returns "" when every rule held, else what broke.
inline std::string RunStream(const uint8_t* data, size_t size) {
  World& w = TheWorld();
  w = World();
  if (size > 0) w.flags = data[0];
  headless::Options options;
  options.mouse = (w.flags & 8) != 0;
  // Keys a quarter second apart, so that the signal after a refused key loses none of them.
  uint32_t at = 0;
  int x = 39;  // where the driver puts the pointer
  int y = 12;
  for (size_t i = 1; i < size && i < 400; ++i) {
    uint16_t key = Keys()[data[i] % Keys().size()];
    headless::ScriptStep step;
    step.at = at += 250;
    if (key < kMoveUp) {
      step.key = key;
      options.script.push_back(step);
      continue;
    }
    if (key == kLeft || key == kRight) {
      step.kind = headless::ScriptStep::MouseButtons;
      step.buttons = key == kLeft ? 1 : 2;
      options.script.push_back(step);
      step.buttons = 0;
      step.at += 100;
      options.script.push_back(step);
      continue;
    }
    // Four cells each way, turning back at the screen's edge.
    int dx = key == kMoveLeft ? -4 : key == kMoveRight ? 4 : 0;
    int dy = key == kMoveUp ? -4 : key == kMoveDown ? 4 : 0;
    if (x + dx < 0 || x + dx > 79) dx = -dx;
    if (y + dy < 0 || y + dy > 24) dy = -dy;
    x += dx;
    y += dy;
    step.kind = headless::ScriptStep::MouseMove;
    step.x = x;
    step.y = y;
    options.script.push_back(step);
  }
  headless::Run(Program, options);

  for (int i = 0; i < kFieldCount; ++i) {
    int width = 0;
    for (char c : std::string(kFields[i].picture))
      width += std::string(kPictureChars).find(c) != std::string::npos;
    size_t most = std::max<size_t>(width, std::string(kFields[i].start).size());
    if (w.values[i].size() > most)
      return "field " + std::to_string(i + 1) + " holds \"" + w.values[i] + "\"";
  }
  if (w.ended || !Form.operative) return "";
  const InputField& f = Form.fields[Form.CurrentField - 1];
  if (f.CursorIndex < 1 || f.CursorIndex > std::max<int>(1, f.Width))
    return "cursor index " + std::to_string(f.CursorIndex);
  if (f.CursorIndex > f.Value->size() + 1) return "cursor past the value";
  if (f.CursorColumn < f.HomeColumn || f.CursorColumn >= f.X + f.Picture.size())
    return "cursor column " + std::to_string(f.CursorColumn);
  if (std::string(kPictureChars).find(f.Picture[f.CursorColumn - f.X]) == std::string::npos)
    return "cursor on a literal";
  if (BoxCount == 0 && (headless::CursorCol() != f.CursorColumn || headless::CursorRow() != f.Y))
    return "screen cursor elsewhere";
  return "";
}

}  // namespace form_keys
