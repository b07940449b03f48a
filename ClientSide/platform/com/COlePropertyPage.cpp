/*
 * Hosts a dialog as a property page that edits one or more automation objects through IDispatch.
 * SetObjects supplies the objects, Activate creates the window, and OnCommand records which
 * controls the user changed. Apply runs the dialog's data exchange; property writes are queued by
 * DeferPropertyPut and sent by PostProcessExchange, which reports failures back through
 * m_applyResult. Reads come from the first object, while writes go to all of them.
 */
#include "platform/com/COlePropertyPage.h"

#include <cstring>
#include <utility>

#include "platform/com/ModuleLock.h"
#include "platform/com/ObjBase.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WindowApi.h"

namespace {

HRESULT DispatchIdOf(IDispatch& object, LPCSTR name, DISPID& id) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  return object.GetIDsOfNames(IID_NULL, names, 1, 0, &id);
}

// Takes the value by copy, since Invoke receives a pointer to a modifiable argument and the caller
// sends the same value to several objects.
HRESULT PutProperty(IDispatch& object, LPCSTR name, CComVariant value) {
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = DispatchIdOf(object, name, id);
  if (FAILED(hr)) return hr;
  // Automation expects the new value of a property as an argument named DISPID_PROPERTYPUT, hence
  // one argument and one name.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&value, &named, 1, 1};
  return object.Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
}

}  // namespace

// Each live page keeps its library from being unloaded (DllCanUnloadNow).
COlePropertyPage::COlePropertyPage(UINT templateId, UINT captionId) : CDialog(templateId), m_captionId(captionId) {
  AfxOleLockApp();
}

COlePropertyPage::~COlePropertyPage() {
  if (m_hWnd) DestroyWindow();
  AfxOleUnlockApp();
}

HRESULT COlePropertyPage::SetObjects(ULONG count, IUnknown** objects) {
  if (count && !objects) return E_POINTER;
  // Collected aside first, so a failure midway leaves the previous objects in place. A count of 0
  // empties the list.
  std::vector<CComPtr<IDispatch>> dispatches;
  for (ULONG i = 0; i < count; ++i) {
    CComPtr<IDispatch> dispatch;
    if (!objects[i]) return E_POINTER;
    const HRESULT hr = objects[i]->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    if (FAILED(hr)) return hr;
    dispatches.push_back(std::move(dispatch));
  }
  m_objects = std::move(dispatches);
  return S_OK;
}

HRESULT COlePropertyPage::Activate(HWND parent, LPCRECT rect, BOOL) {
  if (m_hWnd) return E_UNEXPECTED;
  if (!parent || !rect) return E_POINTER;
  m_changed.clear();
  m_bDirty = FALSE;
  // The dialog's WM_INITDIALOG fills the controls from the objects' properties.
  m_loading = true;
  const BOOL created = Create(m_nIDTemplate, CWnd::FromHandle(parent));
  m_loading = false;
  if (!created) return E_FAIL;
  MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  ShowWindow(SW_SHOW);
  return S_OK;
}

HRESULT COlePropertyPage::Deactivate() {
  if (!m_hWnd) return E_UNEXPECTED;
  DestroyWindow();
  return S_OK;
}

HRESULT COlePropertyPage::GetPageInfo(PROPPAGEINFO* info) {
  if (!info) return E_POINTER;
  const plat::DialogTemplate* dialog = plat::FindDialogTemplate(AfxGetResourceHandle(), m_nIDTemplate);
  if (!dialog) return E_UNEXPECTED;
  const CRect pixels = plat::DialogUnitsToPixels(0, 0, dialog->cx, dialog->cy);
  CString caption;
  plat::LoadResourceString(m_captionId, caption);
  // The title includes its NUL and comes from the COM task allocator, because the caller frees it
  // with CoTaskMemFree.
  const size_t size = std::strlen(caption) + 1;
  info->pszTitle = static_cast<LPOLESTR>(CoTaskMemAlloc(size));
  if (!info->pszTitle) return E_OUTOFMEMORY;
  std::memcpy(info->pszTitle, static_cast<LPCSTR>(caption), size);
  info->size = SIZE{pixels.Width(), pixels.Height()};
  return S_OK;
}

HRESULT COlePropertyPage::IsPageDirty() { return m_bDirty ? S_OK : S_FALSE; }

HRESULT COlePropertyPage::Apply() {
  if (!m_hWnd) return E_UNEXPECTED;
  m_applyResult = S_OK;
  const BOOL read = UpdateData(TRUE);
  // Drops writes still queued after a failed read, so that the next Apply does not send them.
  m_deferred.clear();
  if (!read) return E_FAIL;
  // After a failed write the changed controls and the dirty flag stay, so another Apply can retry
  // them.
  if (SUCCEEDED(m_applyResult)) {
    m_changed.clear();
    m_bDirty = FALSE;
  }
  return m_applyResult;
}

// On failure, including a result that cannot be converted to type, value keeps its old content.
HRESULT COlePropertyPage::GetPropertyValue(LPCSTR name, VARTYPE type, CComVariant& value) const {
  if (m_objects.empty()) return E_UNEXPECTED;
  IDispatch& object = *m_objects.front();
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = DispatchIdOf(object, name, id);
  if (FAILED(hr)) return hr;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  CComVariant result;
  hr = object.Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
  if (FAILED(hr)) return hr;
  hr = result.ChangeType(type);
  if (SUCCEEDED(hr)) value = std::move(result);
  return hr;
}

void COlePropertyPage::DeferPropertyPut(int id, LPCSTR name, std::function<CComVariant()> value) {
  m_deferred.push_back({id, name, std::move(value)});
}

void COlePropertyPage::PostProcessExchange() {
  // The queue is moved out first, so a write that queues another does not alter the vector being
  // walked.
  std::vector<DeferredPut> deferred = std::move(m_deferred);
  m_deferred.clear();
  for (const DeferredPut& put : deferred) {
    if (!GetControlStatus(put.id)) continue;
    const CComVariant value = put.value();
    for (const CComPtr<IDispatch>& object : m_objects) {
      const HRESULT hr = PutProperty(*object, put.name.c_str(), value);
      // Keeps the first failure but goes on: with results S_OK, E_FAIL, E_INVALIDARG, all three
      // objects are tried and Apply returns E_FAIL.
      if (FAILED(hr) && SUCCEEDED(m_applyResult)) m_applyResult = hr;
    }
  }
}

BOOL COlePropertyPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const WORD code = HIWORD(wParam);
  // BN_CLICKED is 0, the same code a menu command carries, so a nonzero lParam (the control's
  // window) tells them apart. Notifications raised while Activate fills the controls are not user
  // edits and must not mark the page dirty.
  if (lParam && !m_loading && (code == BN_CLICKED || code == EN_CHANGE)) {
    m_changed.insert(LOWORD(wParam));
    SetModifiedFlag(TRUE);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// Empty, so that Enter or Escape does not end the dialog as the base handlers would; Deactivate
// closes the page.
void COlePropertyPage::OnOK() {}

void COlePropertyPage::OnCancel() {}
