#include "platform/ui/MenuTemplate.h"
#include "resources/ModuleTables.h"
#include "resources/Resource.h"

namespace TivanoResources {

namespace {

using plat::MenuCommand;
using plat::MenuItemTemplate;
using plat::MenuPopup;
using plat::MenuSeparator;

// "&Karaoke " keeps its trailing space and "&Stop\n\tESC" its line break: the menu shows these
// texts as they are. First and Left carry the check mark until the update handlers set it.
constexpr MenuItemTemplate kKaraoke[] = {
    MenuCommand("&First", ID_KARAOKE_FIRST, MF_CHECKED),
    MenuCommand("S&econd", ID_KARAOKE_SECOND),
    MenuCommand("&Both", ID_KARAOKE_BOTH),
};

constexpr MenuItemTemplate kAudioChannel[] = {
    MenuCommand("&Left", ID_AUDIO_LEFT, MF_CHECKED),
    MenuCommand("&Right", ID_AUDIO_RIGHT),
    MenuCommand("&Stereo", ID_AUDIO_STEREO),
};

constexpr MenuItemTemplate kContext[] = {
    MenuCommand("&Play\tSpace", ID_PLAY),
    MenuCommand("P&ause\tSpace", ID_PAUSE),
    MenuCommand("&Stop\n\tESC", ID_STOP),
    MenuSeparator(),
    MenuCommand("&Repeat", ID_REPEAT),
    MenuCommand("S&tretch Video", ID_STRETCH_VIDEO),
    MenuCommand("&FullScreen", ID_FULLSCREEN),
    MenuSeparator(),
    MenuPopup("&Karaoke ", kKaraoke),
    MenuSeparator(),
    MenuPopup("Audio &Channel", kAudioChannel),
    MenuSeparator(),
    MenuCommand("&Help", ID_HELP),
};

// The control shows the first popup of the menu; the bar level only holds it.
constexpr MenuItemTemplate kContextBar[] = {
    MenuPopup("Context", kContext),
};

constexpr plat::MenuTemplate kMenus[] = {
    {IDR_CONTEXTMENU, kContextBar},
};

}  // namespace

std::span<const plat::MenuTemplate> MenuTable() { return kMenus; }

}  // namespace TivanoResources
