/*
 * Answers automation calls from a chain of tables, each searched before its base. Names are first
 * turned into DISPIDs; Invoke then finds the entry by DISPID, checks the flags against its kind
 * and goes on to a method call, a put or a get. Arguments are converted into temporaries of the
 * declared types before the entry's function pointer runs.
 */
#include "platform/com/DispatchMap.h"

#include <algorithm>
#include <string>

#include "platform/com/AutomationErrors.h"
#include "platform/com/ComVariant.h"
#include "platform/core/CaseFold.h"

namespace plat {
namespace {

// The position of `name` in a comma-separated list of parameter names, or -1.
int ParamIndex(const char* names, std::string_view name) {
  const std::vector<std::string_view> split = SplitParamNames(names);
  for (size_t index = 0; index < split.size(); ++index) {
    if (EqualsIgnoringCase(split[index], name)) return static_cast<int>(index);
  }
  return -1;
}

}  // namespace

DispatchMap::DispatchMap(const DispatchMap* base, std::initializer_list<DispatchEntry> entries)
    : m_base(base), m_entries(entries) {}

const DispatchEntry* DispatchMap::Find(DISPID dispid) const {
  for (const DispatchEntry& entry : m_entries) {
    if (entry.dispid == dispid) return &entry;
  }
  return m_base ? m_base->Find(dispid) : nullptr;
}

const DispatchEntry* DispatchMap::Find(std::string_view name) const {
  for (const DispatchEntry& entry : m_entries) {
    if (EqualsIgnoringCase(entry.name, name)) return &entry;
  }
  return m_base ? m_base->Find(name) : nullptr;
}

std::vector<const DispatchEntry*> DispatchMap::Entries() const {
  std::vector<const DispatchEntry*> all = m_base ? m_base->Entries() : std::vector<const DispatchEntry*>();
  // An inherited entry is dropped when an own one has its DISPID, whatever the names: base 1, 2
  // and own 2, 3 list base 1, own 2, own 3.
  std::erase_if(all, [this](const DispatchEntry* inherited) {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [inherited](const DispatchEntry& own) { return own.dispid == inherited->dispid; });
  });
  for (const DispatchEntry& entry : m_entries) all.push_back(&entry);
  return all;
}

HRESULT DispatchMap::GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const {
  if (!names || !ids || count == 0) return E_INVALIDARG;
  const DispatchEntry* member = names[0] ? Find(std::string_view(names[0])) : nullptr;
  ids[0] = member ? member->dispid : DISPID_UNKNOWN;
  HRESULT hr = member ? S_OK : DISP_E_UNKNOWNNAME;
  // Parameter names are known for methods only; their DISPIDs are their positions.
  for (UINT i = 1; i < count; ++i) {
    // For the names SetPos and nPos of the header's example, ids becomes 27 and 0. The loop goes
    // on after a miss, so every element of ids is written.
    const int index = member && names[i] && member->kind == MemberKind::Method
                          ? ParamIndex(member->paramNames, names[i])
                          : -1;
    ids[i] = index >= 0 ? index : DISPID_UNKNOWN;
    if (index < 0) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT DispatchMap::Invoke(CObject& target, DISPID dispid, WORD flags, DISPPARAMS* params, VARIANT* result,
                            UINT* argError) const {
  if (!params) return E_INVALIDARG;
  const DispatchEntry* entry = Find(dispid);
  if (!entry) return DISP_E_MEMBERNOTFOUND;
  // Emptied before the flag and count checks, so the refusals below leave a valid VARIANT.
  // VariantInit does not free what the caller left in it.
  if (result) VariantInit(result);
  if (entry->kind == MemberKind::Method) {
    if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    return InvokeMethod(target, *entry, *params, result, argError);
  }
  // Tested before the get, so flags that hold both put and get make a put.
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) return PutProperty(target, *entry, *params, argError);
  // A script reads a property as a call without arguments too.
  if (!(flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD))) return DISP_E_MEMBERNOTFOUND;
  if (params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
  if (!result) return S_OK;
  return entry->get(target, entry->type, result);
}

HRESULT DispatchMap::InvokeMethod(CObject& target, const DispatchEntry& entry, DISPPARAMS& params, VARIANT* result,
                                  UINT* argError) const {
  const size_t count = entry.ParamCount();
  if (params.cArgs != count) return DISP_E_BADPARAMCOUNT;
  if (params.cArgs > 0 && !params.rgvarg) return E_INVALIDARG;
  // Named arguments carry their parameter's position as their DISPID.
  std::vector<int> slotOfArg(params.cArgs, -1);
  for (UINT named = 0; named < params.cNamedArgs; ++named) {
    const DISPID position = params.rgdispidNamedArgs ? params.rgdispidNamedArgs[named] : DISPID_UNKNOWN;
    if (position < 0 || static_cast<size_t>(position) >= count) return DISP_E_PARAMNOTFOUND;
    slotOfArg[named] = position;
  }
  // The positional ones are the rest, last first, so the last entry is the first parameter.
  for (UINT arg = params.cNamedArgs; arg < params.cArgs; ++arg) {
    // Of three unnamed arguments, entry 0 goes to slot 2 and entry 2 to slot 0. Positional
    // arguments thus fill the leading parameters, and a named one aimed at those collides below.
    slotOfArg[arg] = static_cast<int>(params.cArgs - 1 - arg);
  }
  std::vector<bool> filled(count, false);
  std::vector<CComVariant> args(count);
  for (UINT arg = 0; arg < params.cArgs; ++arg) {
    const int slot = slotOfArg[arg];
    // The argument count equals the parameter count, so with no slot taken twice every parameter
    // gets a value.
    if (filled[slot]) return DISP_E_PARAMNOTFOUND;
    filled[slot] = true;
    const VARTYPE type = static_cast<VARTYPE>(static_cast<unsigned char>(entry.params[slot]));
    const HRESULT hr = VariantChangeType(&args[slot], &params.rgvarg[arg], 0, type);
    if (FAILED(hr)) {
      // The index counts in rgvarg order: a bad first parameter of two unnamed ones reports 1, not
      // 0.
      if (argError) *argError = arg;
      return hr;
    }
  }
  return entry.call(target, entry.type, args.data(), result);
}

HRESULT DispatchMap::PutProperty(CObject& target, const DispatchEntry& entry, DISPPARAMS& params,
                                 UINT* argError) const {
  if (!entry.put) return DISP_E_MEMBERNOTFOUND;
  if (params.cArgs != 1 || !params.rgvarg) return DISP_E_BADPARAMCOUNT;
  CComVariant value;
  // The put function expects the declared type, so conversion comes first and a failure here
  // stores nothing.
  const HRESULT hr = VariantChangeType(&value, &params.rgvarg[0], 0, entry.type);
  if (FAILED(hr)) {
    if (argError) *argError = 0;
    return hr;
  }
  return entry.put(target, &value);
}

const DispatchMap& RootDispatchMap() {
  // Built on the first call, so a class map in another source file can take its address whatever
  // the order of static initialization.
  static const DispatchMap root(nullptr, {});
  return root;
}

}  // namespace plat
