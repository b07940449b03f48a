#pragma once
// One member of a dispatch map, and the templates that make one from a class's member pointers
// (the DISP_ macros of DispatchMap.h use them). An entry holds plain pointers: to static texts
// and to functions instantiated for the member, so maps are built once and shared read-only by
// every thread.
#include <cassert>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/com/Dispatch.h"
#include "platform/com/DispatchValues.h"
#include "platform/core/CObject.h"

// Parameter type lists: one character per parameter, written side by side (VTS_R8 VTS_BSTR).
#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R8 "\x05"
#define VTS_BSTR "\x08"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"

namespace plat {

enum class MemberKind { Method, Property };

struct DispatchEntry {
  const char* name;
  DISPID dispid;
  MemberKind kind;
  // A property's type, or a method's result type (VT_EMPTY: the method answers nothing).
  VARTYPE type;
  // A method's parameter types, VTS_ characters.
  const char* params;
  // A method's parameter names, separated by commas, for the type library and named arguments.
  const char* paramNames;
  const char* help;
  // Property get: the value as a VARIANT of `type`.
  HRESULT (*get)(CObject& target, VARTYPE type, VARIANT* result);
  // Property put: `value` is of `type` already. Null for a read-only property.
  HRESULT (*put)(CObject& target, VARIANT* value);
  // Method: args holds the arguments in declaration order, each of its declared type.
  HRESULT (*call)(CObject& target, VARTYPE type, VARIANT* args, VARIANT* result);

  size_t ParamCount() const { return std::char_traits<char>::length(params); }
};

// The names of a comma-separated list, without the spaces around them.
std::vector<std::string_view> SplitParamNames(const char* names);

template <typename Pointer>
struct MemberTraits;

template <typename C, typename V>
struct MemberTraits<V C::*> {
  using Class = C;
  using Value = V;
};

template <typename Pointer>
struct MethodTraits;

template <typename C, typename R, typename... A>
struct MethodTraits<R (C::*)(A...)> {
  using Class = C;
  using Result = R;
  using Args = std::tuple<std::decay_t<A>...>;
  static constexpr size_t kArity = sizeof...(A);
};

template <typename C, typename R, typename... A>
struct MethodTraits<R (C::*)(A...) const> : MethodTraits<R (C::*)(A...)> {};

// The argument a member receives: a VARIANT parameter gets the argument itself, the others a
// value read from it.
template <typename A>
decltype(auto) ArgumentFrom(VARIANT& argument) {
  if constexpr (std::is_same_v<A, VARIANT>) {
    return static_cast<const VARIANT&>(argument);
  } else {
    A value{};
    ValueCodec<A>::FromVariant(argument, value);
    return value;
  }
}

template <auto Method, size_t... I>
HRESULT CallWith(CObject& target, VARTYPE type, VARIANT* args, VARIANT* result, std::index_sequence<I...>) {
  using Traits = MethodTraits<decltype(Method)>;
  using R = typename Traits::Result;
  auto& object = static_cast<typename Traits::Class&>(target);
  if constexpr (std::is_void_v<R>) {
    (object.*Method)(ArgumentFrom<std::tuple_element_t<I, typename Traits::Args>>(args[I])...);
    return S_OK;
  } else {
    std::decay_t<R> value = (object.*Method)(ArgumentFrom<std::tuple_element_t<I, typename Traits::Args>>(args[I])...);
    if (!result || type == VT_EMPTY) {
      if constexpr (std::is_same_v<std::decay_t<R>, VARIANT>) VariantClear(&value);
      return S_OK;
    }
    return ValueCodec<std::decay_t<R>>::ToVariant(value, type, result);
  }
}

template <auto Method>
HRESULT CallMethod(CObject& target, VARTYPE type, VARIANT* args, VARIANT* result) {
  return CallWith<Method>(target, type, args, result,
                          std::make_index_sequence<MethodTraits<decltype(Method)>::kArity>());
}

template <auto Get>
HRESULT GetThroughFunction(CObject& target, VARTYPE type, VARIANT* result) {
  static_assert(MethodTraits<decltype(Get)>::kArity == 0, "a property's get function takes no arguments");
  return CallMethod<Get>(target, type, nullptr, result);
}

template <auto Set>
HRESULT PutThroughFunction(CObject& target, VARIANT* value) {
  static_assert(MethodTraits<decltype(Set)>::kArity == 1, "a property's set function takes the new value");
  return CallMethod<Set>(target, VT_EMPTY, value, nullptr);
}

template <auto Member>
HRESULT GetMember(CObject& target, VARTYPE type, VARIANT* result) {
  using Traits = MemberTraits<decltype(Member)>;
  auto& object = static_cast<typename Traits::Class&>(target);
  return ValueCodec<typename Traits::Value>::ToVariant(object.*Member, type, result);
}

// Stores the new value, then runs the change notification when there is one.
template <auto Member, auto Notify>
HRESULT PutMember(CObject& target, VARIANT* value) {
  using Traits = MemberTraits<decltype(Member)>;
  auto& object = static_cast<typename Traits::Class&>(target);
  const HRESULT hr = ValueCodec<typename Traits::Value>::FromVariant(*value, object.*Member);
  if (FAILED(hr)) return hr;
  if constexpr (!std::is_same_v<decltype(Notify), std::nullptr_t>) (object.*Notify)();
  return S_OK;
}

template <auto Method>
DispatchEntry MakeMethodEntry(const char* name, DISPID dispid, VARTYPE result, const char* params,
                              const char* paramNames = "", const char* help = "") {
  assert(std::char_traits<char>::length(params) == MethodTraits<decltype(Method)>::kArity &&
         "the VTS_ list of a DISP_FUNCTION does not match the function's parameters");
  return DispatchEntry{name, dispid, MemberKind::Method, result, params, paramNames, help,
                       nullptr, nullptr, &CallMethod<Method>};
}

template <auto Member, auto Notify>
DispatchEntry MakeMemberEntry(const char* name, DISPID dispid, VARTYPE type, const char* help = "") {
  return DispatchEntry{name, dispid, MemberKind::Property, type, VTS_NONE, "", help,
                       &GetMember<Member>, &PutMember<Member, Notify>, nullptr};
}

template <auto Get, auto Set>
DispatchEntry MakeFunctionEntry(const char* name, DISPID dispid, VARTYPE type, const char* help = "") {
  HRESULT (*put)(CObject&, VARIANT*) = nullptr;
  if constexpr (!std::is_same_v<decltype(Set), std::nullptr_t>) put = &PutThroughFunction<Set>;
  return DispatchEntry{name, dispid, MemberKind::Property, type, VTS_NONE, "", help,
                       &GetThroughFunction<Get>, put, nullptr};
}

}  // namespace plat
