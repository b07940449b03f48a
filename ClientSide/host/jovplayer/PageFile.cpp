#include "host/jovplayer/PageFile.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/core/CaseFold.h"

namespace jovplayer {
namespace {

// The parameters whose values are locators, resolved against the page when relative.
constexpr const char* kLocatorParameters[] = {"MediaURL", "Logo"};

struct DocumentFree {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentFree>;

bool NameIs(const xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && node->name &&
         plat::EqualsIgnoringCase(reinterpret_cast<const char*>(node->name), name);
}

// The attribute's value with its entities decoded; null when the element has none.
std::unique_ptr<std::string> Attribute(const xmlNode* node, const char* name) {
  for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
    if (!attribute->name || !plat::EqualsIgnoringCase(reinterpret_cast<const char*>(attribute->name), name))
      continue;
    std::string value;
    for (const xmlNode* text = attribute->children; text; text = text->next)
      if (text->content) value += reinterpret_cast<const char*>(text->content);
    return std::make_unique<std::string>(std::move(value));
  }
  return nullptr;
}

// A width or height in pixels: digits, optionally followed by "px". Percentages do not count.
int Pixels(const std::string* text) {
  if (!text) return 0;
  char* end = nullptr;
  const long value = std::strtol(text->c_str(), &end, 10);
  const std::string rest(end);
  if (end == text->c_str() || (!rest.empty() && !plat::EqualsIgnoringCase(rest, "px")) || value < 1 ||
      value > kMaxSide)
    return 0;
  return static_cast<int>(value);
}

std::string WithoutBraces(std::string_view text) {
  if (text.size() >= 2 && text.front() == '{' && text.back() == '}') text = text.substr(1, text.size() - 2);
  return std::string(text);
}

bool NamesControl(const std::string& classId, const ControlNames& names) {
  constexpr std::string_view kPrefix = "clsid:";
  if (classId.size() > kPrefix.size() && plat::EqualsIgnoringCase(classId.substr(0, kPrefix.size()), kPrefix))
    return plat::EqualsIgnoringCase(WithoutBraces(classId.substr(kPrefix.size())), WithoutBraces(names.clsid));
  return plat::EqualsIgnoringCase(classId, names.progId);
}

// The first <object> naming the control, in document order. The walk keeps its own path
// instead of recursing: a hostile page may nest elements thousands deep.
const xmlNode* FindControl(const xmlNode* root, const ControlNames& names) {
  const xmlNode* node = root;
  while (node) {
    if (NameIs(node, "object")) {
      const std::unique_ptr<std::string> classId = Attribute(node, "classid");
      if (classId && NamesControl(*classId, names)) return node;
    }
    if (node->children) {
      node = node->children;
      continue;
    }
    while (node && !node->next) node = node->parent;
    if (node) node = node->next;
  }
  return nullptr;
}

std::string Text(const xmlNode* node) {
  std::string text;
  for (const xmlNode* child = node->children; child; child = child->next)
    if (child->content) text += reinterpret_cast<const char*>(child->content);
  return text;
}

std::string AttributeOr(const xmlNode* node, const char* name) {
  const std::unique_ptr<std::string> value = Attribute(node, name);
  return value ? *value : std::string();
}

// Every <script> in document order, walked as FindControl walks.
std::vector<PageScript> FindScripts(const xmlNode* root, const std::string& pageFolder) {
  std::vector<PageScript> scripts;
  const xmlNode* node = root;
  while (node) {
    if (NameIs(node, "script")) {
      PageScript script;
      script.line = static_cast<int>(std::max(1L, xmlGetLineNo(node)));
      script.src = AttributeOr(node, "src");
      script.src = PageRelative(script.src, pageFolder);
      script.text = script.src.empty() ? Text(node) : std::string();
      script.forId = AttributeOr(node, "for");
      script.event = AttributeOr(node, "event");
      script.language = AttributeOr(node, "type");
      if (script.language.empty()) script.language = AttributeOr(node, "language");
      scripts.push_back(std::move(script));
    } else if (node->children) {
      node = node->children;
      continue;
    }
    while (node && !node->next) node = node->parent;
    if (node) node = node->next;
  }
  return scripts;
}

// A browser drops a tag that the end of the page cuts short, where the parser would recover it
// with what it has: the control of a page cut inside its <object> tag is not on the page.
std::string_view WithoutUnfinishedTag(std::string_view html) {
  const size_t last = html.rfind('<');
  if (last != std::string_view::npos && html.find('>', last) == std::string_view::npos) html = html.substr(0, last);
  return html;
}

}  // namespace

bool IsLocatorParameter(const std::string& name) {
  for (const char* locator : kLocatorParameters)
    if (plat::EqualsIgnoringCase(name, locator)) return true;
  return false;
}

std::string PageRelative(const std::string& locator, const std::string& pageFolder) {
  return pageFolder.empty() || IsAbsoluteLocator(locator) ? locator : pageFolder + "/" + locator;
}

bool IsAbsoluteLocator(std::string_view locator) {
  if (locator.empty() || locator[0] == '/' || locator[0] == '\\') return true;
  if (locator.size() >= 3 && std::isalpha(static_cast<unsigned char>(locator[0])) && locator[1] == ':' &&
      (locator[2] == '\\' || locator[2] == '/'))
    return true;
  // A scheme: a letter, then letters, digits, '+', '-' or '.', then ':' (two letters at least,
  // so a drive letter is no scheme).
  size_t i = 0;
  if (!std::isalpha(static_cast<unsigned char>(locator[0]))) return false;
  while (i < locator.size() && (std::isalnum(static_cast<unsigned char>(locator[i])) || locator[i] == '+' ||
                                locator[i] == '-' || locator[i] == '.'))
    ++i;
  return i >= 2 && i < locator.size() && locator[i] == ':';
}

std::string PageFolder(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) absolute = path;
  return absolute.lexically_normal().parent_path().string();
}

PageObject ParsePage(std::string_view html, const ControlNames& names, const std::string& pageFolder) {
  PageObject page;
  html = WithoutUnfinishedTag(html);
  if (html.size() > static_cast<size_t>(INT_MAX)) return page;
  // No encoding is forced: the page's own <meta charset> counts, else UTF-8 with the parser's
  // fallback to Latin-1 for bytes that are not.
  const Document document(htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, nullptr,
                                         HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET));
  const xmlNode* root = document ? xmlDocGetRootElement(document.get()) : nullptr;
  page.scripts = FindScripts(root, pageFolder);
  const xmlNode* control = root ? FindControl(root, names) : nullptr;
  if (!control) return page;
  page.found = true;
  page.id = AttributeOr(control, "id");
  page.width = Pixels(Attribute(control, "width").get());
  page.height = Pixels(Attribute(control, "height").get());
  for (const xmlNode* child = control->children; child; child = child->next) {
    if (!NameIs(child, "param")) continue;
    const std::unique_ptr<std::string> name = Attribute(child, "name");
    const std::unique_ptr<std::string> value = Attribute(child, "value");
    if (!name || name->empty()) continue;
    std::string text = value ? *value : std::string();
    if (IsLocatorParameter(*name)) text = PageRelative(text, pageFolder);
    page.params.emplace_back(*name, std::move(text));
  }
  return page;
}

}  // namespace jovplayer
