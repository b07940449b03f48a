#include "host/jovplayer/PageFile.h"

#include <cctype>
#include <cstdlib>
#include <optional>

#include "platform/core/CaseFold.h"

namespace jovplayer {
namespace {

// From the '&' to the ';' of the longest reference decoded ("&#x10FFFF;" and shorter).
constexpr size_t kLongestEntity = 10;

struct Tag {
  std::string name;  // lower case; "/object" for a closing tag
  std::vector<std::pair<std::string, std::string>> attributes;  // names lower case, values decoded
};

void AppendUtf8(std::string& out, unsigned long code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::optional<unsigned long> NamedEntity(std::string_view name) {
  static constexpr struct {
    const char* name;
    unsigned long code;
  } kEntities[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}};
  for (const auto& entity : kEntities)
    if (name == entity.name) return entity.code;
  return std::nullopt;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Reads the tag that starts at html[pos] == '<'; pos ends after its '>'. Comments are skipped
// by the caller.
std::optional<Tag> ReadTag(std::string_view html, size_t& pos) {
  size_t i = pos + 1;
  size_t start = i;
  if (i < html.size() && html[i] == '/') ++i;
  while (i < html.size() && (std::isalnum(static_cast<unsigned char>(html[i])) || html[i] == '-')) ++i;
  if (i == start) return std::nullopt;
  Tag tag;
  tag.name = Lower(html.substr(start, i - start));
  while (i < html.size() && html[i] != '>') {
    if (IsSpace(html[i]) || html[i] == '/') {
      ++i;
      continue;
    }
    size_t nameStart = i;
    while (i < html.size() && !IsSpace(html[i]) && html[i] != '=' && html[i] != '>' && html[i] != '/') ++i;
    std::string name = Lower(html.substr(nameStart, i - nameStart));
    while (i < html.size() && IsSpace(html[i])) ++i;
    std::string value;
    if (i < html.size() && html[i] == '=') {
      ++i;
      while (i < html.size() && IsSpace(html[i])) ++i;
      if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
        const char quote = html[i++];
        const size_t end = html.find(quote, i);
        if (end == std::string_view::npos) return std::nullopt;
        value = DecodeEntities(html.substr(i, end - i));
        i = end + 1;
      } else {
        size_t valueStart = i;
        while (i < html.size() && !IsSpace(html[i]) && html[i] != '>') ++i;
        value = DecodeEntities(html.substr(valueStart, i - valueStart));
      }
    }
    if (!name.empty()) tag.attributes.emplace_back(std::move(name), std::move(value));
  }
  if (i >= html.size()) return std::nullopt;
  pos = i + 1;
  return tag;
}

const std::string* Attribute(const Tag& tag, const char* name) {
  for (const auto& [key, value] : tag.attributes)
    if (key == name) return &value;
  return nullptr;
}

// A width or height in pixels: digits, optionally followed by "px". Percentages do not count.
int Pixels(const std::string* text) {
  if (!text) return 0;
  char* end = nullptr;
  const long value = std::strtol(text->c_str(), &end, 10);
  const std::string rest = Lower(end);
  if (end == text->c_str() || (!rest.empty() && rest != "px") || value < 1 || value > kMaxSide) return 0;
  return static_cast<int>(value);
}

std::string WithoutBraces(std::string_view text) {
  if (text.size() >= 2 && text.front() == '{' && text.back() == '}') text = text.substr(1, text.size() - 2);
  return std::string(text);
}

bool NamesControl(const std::string& classId, const ControlNames& names) {
  const std::string_view id = classId;
  constexpr std::string_view kPrefix = "clsid:";
  if (id.size() > kPrefix.size() && plat::EqualsIgnoringCase(std::string(id.substr(0, kPrefix.size())), "clsid:"))
    return plat::EqualsIgnoringCase(WithoutBraces(id.substr(kPrefix.size())), WithoutBraces(names.clsid));
  return plat::EqualsIgnoringCase(classId, names.progId);
}

}  // namespace

std::string DecodeEntities(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    // No entity is longer than ten characters after its '&', so the search for its ';' stops
    // there: a value of many '&' and no ';' would otherwise be searched to its end from each.
    const size_t window = text[i] == '&' ? text.substr(i, kLongestEntity + 1).find(';') : std::string_view::npos;
    const size_t semicolon = window == std::string_view::npos ? window : i + window;
    if (semicolon == std::string_view::npos) {
      out += text[i++];
      continue;
    }
    const std::string_view name = text.substr(i + 1, semicolon - i - 1);
    std::optional<unsigned long> code;
    if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string digits(name.substr(hex ? 2 : 1));
      char* end = nullptr;
      const unsigned long value = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
      if (!digits.empty() && *end == '\0' && std::isxdigit(static_cast<unsigned char>(digits[0])) && value > 0 &&
          value <= 0x10FFFF)
        code = value;
    } else {
      code = NamedEntity(name);
    }
    if (!code) {
      out += text[i++];
      continue;
    }
    AppendUtf8(out, *code);
    i = semicolon + 1;
  }
  return out;
}

PageObject ParsePage(std::string_view html, const ControlNames& names) {
  PageObject page;
  size_t pos = 0;
  while ((pos = html.find('<', pos)) != std::string_view::npos) {
    if (html.substr(pos, 4) == "<!--") {
      const size_t end = html.find("-->", pos + 4);
      if (end == std::string_view::npos) break;
      pos = end + 3;
      continue;
    }
    std::optional<Tag> tag = ReadTag(html, pos);
    if (!tag) {
      ++pos;
      continue;
    }
    if (!page.found) {
      const std::string* classId = Attribute(*tag, "classid");
      if (tag->name == "object" && classId && NamesControl(*classId, names)) {
        page.found = true;
        page.width = Pixels(Attribute(*tag, "width"));
        page.height = Pixels(Attribute(*tag, "height"));
      }
      continue;
    }
    if (tag->name == "/object") break;
    if (tag->name == "param") {
      const std::string* name = Attribute(*tag, "name");
      const std::string* value = Attribute(*tag, "value");
      if (name && !name->empty()) page.params.emplace_back(*name, value ? *value : std::string());
    }
  }
  return page;
}

}  // namespace jovplayer
