// Injected input on the headless presenter: each call becomes the screen input a real mouse or
// keyboard would give, in the same order, and impossible values deliver nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "display/DisplayTestSupport.h"
#include "platform/display/HeadlessPresenter.h"
#include "platform/core/VirtualKeys.h"

namespace {

using plat::HeadlessPresenter;
using plat::InputKind;
using plat::KeyModifiers;
using plat::MouseButton;
using plat::ScreenInput;

// Runs injection calls on a presenter whose sink records what it is handed, and compares that
// record with a list of expected inputs. The small makers fill in only the fields that matter for
// one kind of input and leave the others at their defaults. As the comparison covers the whole
// list and the fields of each input, a stray modifier, an extra event or a changed order fails a
// case. The record is read straight after the call, without pumping, so delivery has to be
// finished when the call returns.
ScreenInput Mouse(InputKind kind, int x, int y, MouseButton button = MouseButton::None) {
  ScreenInput input;
  input.kind = kind;
  input.screen = CPoint(x, y);
  input.button = button;
  return input;
}

// The flags are the modifiers held once this event has happened: a modifier's own key down already
// carries its flag, and its key up no longer does.
ScreenInput KeyInput(InputKind kind, UINT vk, bool shift = false, bool control = false,
                     bool alt = false) {
  ScreenInput input;
  input.kind = kind;
  input.virtualKey = vk;
  input.shift = shift;
  input.control = control;
  input.alt = alt;
  return input;
}

// Takes a whole code point, so a character above U+FFFF is expected as one input and not as two
// surrogates.
ScreenInput Character(char32_t c) {
  ScreenInput input;
  input.kind = InputKind::Character;
  input.character = c;
  return input;
}

ScreenInput Wheel(int x, int y, int delta) {
  ScreenInput input = Mouse(InputKind::Wheel, x, y);
  input.wheelDelta = delta;
  return input;
}

TEST(HeadlessInputTest, InjectionGivesTheInputOfARealDevice) {
  struct Case {
    const char* what;
    std::function<void(HeadlessPresenter&)> act;
    std::vector<ScreenInput> expected;
  };
  // Modifiers go down before the key and come up after it in reverse order. For ctrl+alt+A,
  // Control goes down before Alt although the call names Alt first; then A goes down and up, Alt
  // comes up with Control still flagged, and Control comes up with no flag left.
  const Case kCases[] = {
      {"left click",
       [](HeadlessPresenter& p) { p.Click(CPoint(10, 20), MouseButton::Left); },
       {Mouse(InputKind::MouseMove, 10, 20),
        Mouse(InputKind::ButtonDown, 10, 20, MouseButton::Left),
        Mouse(InputKind::ButtonUp, 10, 20, MouseButton::Left)}},
      {"right drag",
       [](HeadlessPresenter& p) {
         p.MoveMouse(CPoint(5, 6));
         p.Press(MouseButton::Right);
         // This point has a negative coordinate and must arrive unchanged, not clamped to a screen
         // edge. Release takes no position, so the button comes up here and not where it went
         // down.
         p.MoveMouse(CPoint(-7, 800));
         p.Release(MouseButton::Right);
       },
       {Mouse(InputKind::MouseMove, 5, 6), Mouse(InputKind::ButtonDown, 5, 6, MouseButton::Right),
        Mouse(InputKind::MouseMove, -7, 800),
        Mouse(InputKind::ButtonUp, -7, 800, MouseButton::Right)}},
      {"middle click and wheel where the pointer is",
       [](HeadlessPresenter& p) {
         p.Click(CPoint(3, 4), MouseButton::Middle);
         // Wheel takes no position either; the click before it left the pointer at (3, 4), which
         // is where the wheel input is expected.
         p.Wheel(-240);
       },
       {Mouse(InputKind::MouseMove, 3, 4), Mouse(InputKind::ButtonDown, 3, 4, MouseButton::Middle),
        Mouse(InputKind::ButtonUp, 3, 4, MouseButton::Middle), Wheel(3, 4, -240)}},
      {"plain key",
       [](HeadlessPresenter& p) { p.Key('A'); },
       {KeyInput(InputKind::KeyDown, 'A'), KeyInput(InputKind::KeyUp, 'A')}},
      {"shift+F10",
       [](HeadlessPresenter& p) { p.Key(VK_F10, KeyModifiers::Shift); },
       {KeyInput(InputKind::KeyDown, VK_SHIFT, true), KeyInput(InputKind::KeyDown, VK_F10, true),
        KeyInput(InputKind::KeyUp, VK_F10, true), KeyInput(InputKind::KeyUp, VK_SHIFT)}},
      {"ctrl+alt+A",
       [](HeadlessPresenter& p) { p.Key('A', KeyModifiers::Alt | KeyModifiers::Control); },
       {KeyInput(InputKind::KeyDown, VK_CONTROL, false, true),
        KeyInput(InputKind::KeyDown, VK_MENU, false, true, true),
        KeyInput(InputKind::KeyDown, 'A', false, true, true),
        KeyInput(InputKind::KeyUp, 'A', false, true, true),
        KeyInput(InputKind::KeyUp, VK_MENU, false, true), KeyInput(InputKind::KeyUp, VK_CONTROL)}},
      {"typed text, one character per code point",
       [](HeadlessPresenter& p) { p.Type("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"); },
       {Character(U'a'), Character(U'\u00E9'), Character(U'\u20AC'), Character(U'\U0001F600')}},
  };
  for (const Case& c : kCases) {
    // Each case gets a new sink and presenter, so no pointer position or record carries over. The
    // sink comes first because the presenter's callback points into it and must not outlive it.
    displaytest::RecordingSink sink;
    HeadlessPresenter presenter(sink.Sink());
    c.act(presenter);
    EXPECT_EQ(sink.Inputs(), c.expected) << c.what;
  }
}

TEST(HeadlessInputTest, ThePointerIsWhereItWasLastMoved) {
  HeadlessPresenter presenter([](const ScreenInput&) {});
  EXPECT_EQ(presenter.MousePosition(), CPoint(0, 0));
  presenter.Click(CPoint(40, 50), MouseButton::Left);
  EXPECT_EQ(presenter.MousePosition(), CPoint(40, 50));
}

TEST(HeadlessInputTest, ImpossibleInputDeliversNothing) {
  displaytest::RecordingSink sink;
  HeadlessPresenter presenter(sink.Sink());
  // Click would normally move the pointer first. With no button it must refuse before that move,
  // which the empty record and the unmoved pointer at the end confirm.
  EXPECT_FALSE(presenter.Click(CPoint(1, 1), MouseButton::None));
  EXPECT_FALSE(presenter.Press(MouseButton::None));
  EXPECT_FALSE(presenter.Release(MouseButton::None));
  EXPECT_FALSE(presenter.Key(0));
  // The refusal has to come before the Shift key down is sent, or Shift would appear in the
  // record.
  EXPECT_FALSE(presenter.Key(255, KeyModifiers::Shift));
  // Malformed UTF-8 is refused whole, not delivered up to the bad byte.
  for (const char* text : {"ab\xFF", "\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
                           "\xF4\x90\x80\x80", "\x80", "\xE2\x82"}) {
    EXPECT_FALSE(presenter.Type(text)) << text;
  }
  // One check covers all the refusals above, including that the two good letters in front of a bad
  // byte were not delivered.
  EXPECT_TRUE(sink.Inputs().empty());
  // Empty text is valid, so the call succeeds although it delivers nothing; false means refused,
  // not merely nothing sent.
  EXPECT_TRUE(presenter.Type(""));
  EXPECT_TRUE(sink.Inputs().empty());
  EXPECT_EQ(presenter.MousePosition(), CPoint(0, 0));
}

}  // namespace
