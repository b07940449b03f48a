// The property set: loading it (never saving), replaying what the page changed once the window
// exists, every change notification, and the background colour's parsing.
#include <cctype>

#include "control/CTivanoCtrl.h"
#include "net/WriteTrace.h"
#include "platform/com/CPropExchange.h"
#include "player/CPlayer.h"
#include "player/RefTime.h"

namespace {

// One overload per property type lets the ExchangeProperty template call a single name, and the
// type of the member picks the PX_ function that reads it.
BOOL Exchange(CPropExchange* pPX, LPCSTR name, BOOL& member, BOOL defaultValue) {
  return PX_Bool(pPX, name, member, defaultValue);
}
BOOL Exchange(CPropExchange* pPX, LPCSTR name, CString& member, const CString& defaultValue) {
  return PX_String(pPX, name, member, defaultValue);
}
BOOL Exchange(CPropExchange* pPX, LPCSTR name, double& member, double defaultValue) {
  return PX_Double(pPX, name, member, defaultValue);
}
BOOL Exchange(CPropExchange* pPX, LPCSTR name, long& member, long defaultValue) {
  return PX_Long(pPX, name, member, defaultValue);
}

// The notifications of the persisted properties, in the order of their flags.
using Notification = void (CTivanoCtrl::*)();
// The position in this table is the flag's index, so entry n has to match the ExchangeProperty
// call with index n in DoPropExchange: entry 7 is the media URL in both. A table left too short
// would still compile and end in null pointers, which OnProp would call as soon as such a flag is
// set.
constexpr Notification kNotifications[PERSISTED_PROPERTIES] = {
    &CTivanoCtrl::OnShowControlBarChanged, &CTivanoCtrl::OnAutoStartChanged,
    &CTivanoCtrl::OnRepeatChanged,         &CTivanoCtrl::OnFullScreenChanged,
    &CTivanoCtrl::OnStretchVideoChanged,   &CTivanoCtrl::OnEnableContextMenuChanged,
    &CTivanoCtrl::OnLogoChanged,           &CTivanoCtrl::OnMediaURLChanged,
    &CTivanoCtrl::OnMediaNameChanged,      &CTivanoCtrl::OnSelectionStartChanged,
    &CTivanoCtrl::OnSelectionEndChanged,   &CTivanoCtrl::OnEventStartChanged,
    &CTivanoCtrl::OnEventDurationChanged,  &CTivanoCtrl::OnCompanyNameChanged,
    &CTivanoCtrl::OnShowErrorPopupChanged, &CTivanoCtrl::OnBackgroundColorChanged,
    &CTivanoCtrl::OnAutoResizeChanged,     &CTivanoCtrl::OnAudioTrackChanged,
    &CTivanoCtrl::OnKaraokeTrackChanged,   &CTivanoCtrl::OnVolumeChanged,
};

}  // namespace

// Reads hexadecimal digits after the first "#", or from the start when there is none. "#FF8000"
// gives the value 0xFF8000 and so RGB(255, 128, 0). A short text is not stretched: "#FFF" is
// 0x000FFF, RGB(0, 15, 255). An empty text, or one non-hexadecimal character among the digits
// taken, gives black. The limit of eight digits keeps the value within 32 bits, and with eight the
// top byte is dropped.
COLORREF ParseColor(const CString& strColor) {
  const int hash = strColor.Find('#');
  const CString digits = (hash >= 0 ? strColor.Mid(hash + 1) : strColor).Left(8);
  DWORD value = 0;
  for (int i = 0; i < digits.GetLength(); ++i) {
    // The character functions take only values of unsigned char or EOF, so a negative char has to
    // be converted first.
    const unsigned char c = static_cast<unsigned char>(digits[i]);
    if (!std::isxdigit(c)) return RGB(0, 0, 0);
    value = value * 16 + static_cast<DWORD>(std::isdigit(c) ? c - '0' : std::toupper(c) - 'A' + 10);
  }
  // A COLORREF holds red in its lowest byte, while the text has red first, so the bytes are taken
  // out one by one.
  return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

template <typename T>
void CTivanoCtrl::ExchangeProperty(CPropExchange* pPX, int nIndex, LPCSTR pszName, T& member, const T& defaultValue) {
  // A value that does not convert resets every property, as a failed load does; the ones
  // after it are read normally.
  if (!Exchange(pPX, pszName, member, defaultValue)) OnResetState();
  // The flag records a difference from the default, not whether the page named the property: a
  // page that sets Volume to 50 leaves flag 19 clear, and OnProp skips it.
  m_abPropChanged[nIndex] = member != defaultValue;
}

void CTivanoCtrl::DoPropExchange(CPropExchange* pPX) {
  // The low word is the minor version and the high word the major one, so this is version 1.0.
  ExchangeVersion(pPX, MAKELONG(0, 1));
  COleControl::DoPropExchange(pPX);
  if (!pPX->IsLoading()) return;
  for (BOOL& changed : m_abPropChanged) changed = FALSE;
  ExchangeProperty<BOOL>(pPX, 0, "ShowControlBar", m_bShowControlBar, TRUE);
  ExchangeProperty<BOOL>(pPX, 1, "AutoStart", m_bAutoStart, TRUE);
  ExchangeProperty<BOOL>(pPX, 2, "Repeat", m_bRepeat, FALSE);
  ExchangeProperty<BOOL>(pPX, 3, "FullScreen", m_bFullScreen, FALSE);
  ExchangeProperty<BOOL>(pPX, 4, "StretchVideo", m_bStretchVideo, FALSE);
  ExchangeProperty<BOOL>(pPX, 5, "EnableContextMenu", m_bEnableContextMenu, TRUE);
  ExchangeProperty<CString>(pPX, 6, "Logo", m_strLogo, "");
  ExchangeProperty<CString>(pPX, 7, "MediaURL", m_strMediaURL, "");
  ExchangeProperty<CString>(pPX, 8, "MediaName", m_strMediaName, "");
  ExchangeProperty<double>(pPX, 9, "SelectionStart", m_dSelectionStart, 0.0);
  // An end of -1 stands for the end of the medium; the selection handlers below put the duration
  // in its place.
  ExchangeProperty<double>(pPX, 10, "SelectionEnd", m_dSelectionEnd, -1.0);
  ExchangeProperty<double>(pPX, 11, "EventStart", m_dEventStart, 0.0);
  // With a duration of -1 the event has no end: OnCountdownTick stops its timer when it opens the
  // media.
  ExchangeProperty<double>(pPX, 12, "EventDuration", m_dEventDuration, -1.0);
  ExchangeProperty<CString>(pPX, 13, "CompanyName", m_strCompanyName, "");
  ExchangeProperty<BOOL>(pPX, 14, "ShowErrorPopup", m_bShowErrorPopup, TRUE);
  ExchangeProperty<CString>(pPX, 15, "BackgroundColor", m_strBackgroundColor, "#000000");
  ExchangeProperty<BOOL>(pPX, 16, "AutoResize", m_bAutoResize, FALSE);
  ExchangeProperty<long>(pPX, 17, "AudioTrack", m_nAudioTrack, 0);
  ExchangeProperty<long>(pPX, 18, "KaraokeTrack", m_nKaraokeTrack, 0);
  ExchangeProperty<long>(pPX, 19, "Volume", m_nVolume, 50);
}

void CTivanoCtrl::OnResetState() { COleControl::OnResetState(); }

// Walks the flags and the notification table in step, so the handlers run in index order, the
// media URL (7) before the selection's start and end (9 and 10). The flags are not cleared here; a
// second run would repeat the same notifications.
LRESULT CTivanoCtrl::OnProp(WPARAM, LPARAM) {
  const BOOL* changed = m_abPropChanged;
  for (const Notification notify : kNotifications) {
    if (*changed++) (this->*notify)();
  }
  WriteTrace("CTivanoCtrl::OnProp");
  return 0;
}

void CTivanoCtrl::OnShowControlBarChanged() {
  if (IsControlReady() && m_pPlayer) {
    m_pPlayer->SetShowControlBar(m_bShowControlBar);
    m_pPlayer->UpdateVideoRect(FALSE);
    CRect client;
    GetClientRect(&client);
    CRect bar(0, 0, 0, 0);
    // The bar takes the lowest BAR_HEIGHT pixels of the client area. Switched off, it shrinks to
    // an empty rectangle instead of being hidden, which keeps this setting apart from the
    // ShowWindow calls of OnFullScreenChanged.
    if (m_bShowControlBar) bar = CRect(0, client.Height() - BAR_HEIGHT, client.Width(), client.Height());
    m_wndControlBar.SetLive(m_pPlayer->IsDurationUnknown());
    m_wndControlBar.MoveWindow(&bar, TRUE);
  }
  SetModifiedFlag(TRUE);
}

void CTivanoCtrl::OnAutoStartChanged() { SetModifiedFlag(TRUE); }

void CTivanoCtrl::OnRepeatChanged() {
  if (IsControlReady() && m_pPlayer) m_pPlayer->SetRepeat(m_bRepeat);
  SetModifiedFlag(TRUE);
}

void CTivanoCtrl::OnFullScreenChanged() {
  // An audio-only medium has no picture to enlarge: the property keeps its new value, but neither
  // the player nor the bar changes.
  if (IsControlReady() && !m_pPlayer->IsAudioOnly()) {
    m_pPlayer->SetFullScreen(m_bFullScreen);
    m_wndControlBar.ShowWindow(m_bFullScreen ? SW_HIDE : SW_SHOW);
    InvalidateControl(nullptr, TRUE);
  }
  SetModifiedFlag(TRUE);
}

void CTivanoCtrl::OnStretchVideoChanged() {
  if (IsControlReady() && !m_pPlayer->IsAudioOnly()) {
    m_pPlayer->SetStretch(m_bStretchVideo);
    m_pPlayer->UpdateVideoRect(FALSE);
  }
  SetModifiedFlag(TRUE);
}

void CTivanoCtrl::OnEnableContextMenuChanged() { SetModifiedFlag(TRUE); }
void CTivanoCtrl::OnMediaNameChanged() { SetModifiedFlag(TRUE); }

// The start can be checked only against an open medium of known duration; until then the value
// stays as it was set. With a start of 30, an end of -1 and a duration of 20, the end becomes 20,
// the start falls back to 0 and the bar runs from 0 to 20.
void CTivanoCtrl::OnSelectionStartChanged() {
  if (IsControlReady() && m_pPlayer->IsOpen() && !m_pPlayer->IsDurationUnknown()) {
    const double end = m_dSelectionEnd == -1.0 ? m_pPlayer->GetDuration() : m_dSelectionEnd;
    if (m_dSelectionStart < 0.0 || m_dSelectionStart > end) m_dSelectionStart = 0.0;
    m_wndControlBar.SetRange(plat::WholeSeconds(m_dSelectionStart), plat::WholeSeconds(end));
    m_pPlayer->SetSelectionStart(m_dSelectionStart);
  }
  SetModifiedFlag(TRUE);
}

void CTivanoCtrl::OnSelectionEndChanged() {
  if (IsControlReady() && m_pPlayer->IsOpen() && !m_pPlayer->IsDurationUnknown()) {
    // An end beyond the medium or below zero is written back as -1. For an end of 90 in a medium
    // of 60 seconds, the bar then gets 60 as its limit, while the player is given the -1 itself.
    if (m_pPlayer->GetDuration() < m_dSelectionEnd || m_dSelectionEnd < 0.0) m_dSelectionEnd = -1.0;
    const double end = m_dSelectionEnd == -1.0 ? m_pPlayer->GetDuration() : m_dSelectionEnd;
    m_wndControlBar.SetRange(plat::WholeSeconds(m_dSelectionStart), plat::WholeSeconds(end));
    m_pPlayer->SetSelectionEnd(m_dSelectionEnd);
  }
  SetModifiedFlag(TRUE);
}

void CTivanoCtrl::OnEventStartChanged() {
  // OnCountdownTick counts this clock up to the event's start, so a new start is counted from zero
  // again.
  m_dEventClock = 0.0;
  SetModifiedFlag(TRUE);
}

void CTivanoCtrl::OnEventDurationChanged() { SetModifiedFlag(TRUE); }
void CTivanoCtrl::OnCompanyNameChanged() { SetModifiedFlag(TRUE); }
void CTivanoCtrl::OnShowErrorPopupChanged() { SetModifiedFlag(TRUE); }

void CTivanoCtrl::OnBackgroundColorChanged() {
  // The parsed colour is kept in the member, and it has to be set before the repaint is asked for.
  m_crBackground = ParseColor(m_strBackgroundColor);
  InvalidateControl(nullptr, TRUE);
  SetModifiedFlag(TRUE);
}

void CTivanoCtrl::OnAutoResizeChanged() {
  if (IsControlReady()) m_pPlayer->SetAutoResize(m_bAutoResize);
  SetModifiedFlag(TRUE);
}

void CTivanoCtrl::OnAudioTrackChanged() {
  // Tracks 0 to 2 go to the player as they are and anything else as -1; the property itself keeps
  // the number it was given.
  if (IsControlReady()) m_pPlayer->SetAudioTrack(m_nAudioTrack >= 0 && m_nAudioTrack <= 2 ? m_nAudioTrack : -1);
  SetModifiedFlag(TRUE);
}

void CTivanoCtrl::OnKaraokeTrackChanged() {
  if (IsControlReady()) {
    m_pPlayer->SetKaraokeTrack(m_nKaraokeTrack >= 0 && m_nKaraokeTrack <= 2 ? m_nKaraokeTrack : -1);
  }
  SetModifiedFlag(TRUE);
}

void CTivanoCtrl::OnVolumeChanged() {
  // A volume out of range becomes 50, not the nearest limit: 150 gives 50, not 100. The member is
  // corrected even before the control is ready, because Play later hands it to the player.
  if (m_nVolume < 0 || m_nVolume > 100) m_nVolume = 50;
  if (IsControlReady()) m_pPlayer->SetVolume(m_nVolume);
  SetModifiedFlag(TRUE);
}

void CTivanoCtrl::OnCodePageChanged() { SetModifiedFlag(TRUE); }
