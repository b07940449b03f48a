#include "net/BrowserChoiceCache.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "net/CDownloadFile.h"

namespace {

// What places the associations, the probe and the programs.
constexpr const char* kPlacingVariables[] = {
    "HOME",          "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS",
    "XDG_CURRENT_DESKTOP", "PATH",      "TEMP",            "TMP",
};
constexpr const char* kAssociationFiles[] = {"mimeapps.list", "defaults.list", "mimeinfo.cache"};
// Longer than the associations library takes to hear of a changed file (its monitors hold
// back a change for up to a second, and a write may end in two events).
constexpr std::chrono::seconds kSettleTime{5};

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::vector<std::string> Folders(const std::string& list, const char* fallback) {
  std::vector<std::string> folders;
  std::string_view rest = list.empty() ? std::string_view(fallback) : std::string_view(list);
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    if (colon != 0) folders.emplace_back(rest.substr(0, colon));
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return folders;
}

// The identity and last change of an entry, or a mark that it is missing.
void AddEntry(std::string& stamp, const std::string& path) {
  struct stat status {};
  stamp += path;
  if (stat(path.c_str(), &status) != 0) {
    stamp += "|-\n";
    return;
  }
  stamp += "|" + std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) + ":" +
           std::to_string(status.st_size) + ":" + std::to_string(status.st_mtim.tv_sec) + "." +
           std::to_string(status.st_mtim.tv_nsec) + "\n";
}

// Every mimeapps.list of a config folder, the desktop's own ones first as the XDG rules read them.
void AddConfigFolder(std::string& stamp, const std::string& folder) {
  for (const std::string& desktop : Folders(Variable("XDG_CURRENT_DESKTOP"), "")) {
    std::string lower = desktop;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    AddEntry(stamp, folder + "/" + lower + "-mimeapps.list");
  }
  AddEntry(stamp, folder + "/mimeapps.list");
}

// A data folder's applications folder (an added or removed desktop file changes it) and its
// association files.
void AddDataFolder(std::string& stamp, const std::string& folder) {
  const std::string applications = folder + "/applications";
  AddEntry(stamp, applications);
  for (const char* name : kAssociationFiles) AddEntry(stamp, applications + "/" + name);
}

std::string CurrentStamp() {
  std::string stamp;
  for (const char* name : kPlacingVariables) stamp += std::string(name) + "=" + Variable(name) + "\n";
  const std::string home = Variable("HOME");
  const std::string configHome = Variable("XDG_CONFIG_HOME");
  AddConfigFolder(stamp, configHome.empty() ? home + "/.config" : configHome);
  for (const std::string& folder : Folders(Variable("XDG_CONFIG_DIRS"), "/etc/xdg"))
    AddConfigFolder(stamp, folder);
  const std::string dataHome = Variable("XDG_DATA_HOME");
  AddDataFolder(stamp, dataHome.empty() ? home + "/.local/share" : dataHome);
  for (const std::string& folder : Folders(Variable("XDG_DATA_DIRS"), "/usr/local/share:/usr/share"))
    AddDataFolder(stamp, folder);
  return stamp;
}

}  // namespace

BrowserChoiceCache& BrowserChoiceCache::Instance() {
  static BrowserChoiceCache cache;
  return cache;
}

CString BrowserChoiceCache::DefaultBrowser() {
  std::lock_guard lock(m_lock);
  std::string stamp = CurrentStamp();
  // The program found is part of the answer: one that was removed is no browser any more.
  if (m_valid && !m_browser.IsEmpty()) AddEntry(stamp, m_browser.str());
  const auto now = std::chrono::steady_clock::now();
  if (m_valid && stamp == m_stamp && now >= m_settledAt) return m_browser;
  if (m_valid && stamp != m_stamp) m_settledAt = now + kSettleTime;
  m_browser = CDownloadFile::GetDefaultBrowser();
  m_stamp = CurrentStamp();
  if (!m_browser.IsEmpty()) AddEntry(m_stamp, m_browser.str());
  m_valid = true;
  return m_browser;
}
