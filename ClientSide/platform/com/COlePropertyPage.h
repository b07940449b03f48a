#pragma once
// COlePropertyPage: the base of a property page built from a child dialog template. The frame
// (OleCreatePropertyFrame) gives it the objects to edit, activates it inside the frame's window
// and applies it. Its DoDataExchange pairs each control with a property through the DDP_
// functions (PropertyPageExchange.h): opening the page reads the properties into the members and
// the controls; applying reads the controls and sets, through each object's IDispatch, the
// properties whose controls the user changed, so the objects' change notifications run. The
// reference count owns the page; it lives on the frame's thread.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComVariant.h"
#include "platform/com/Dispatch.h"
#include "platform/com/PropertyPages.h"
#include "platform/ui/CDialog.h"

class COlePropertyPage : public CDialog, public plat::ComObject<IPropertyPage> {
 public:
  // IPropertyPage.
  HRESULT STDMETHODCALLTYPE SetObjects(ULONG count, IUnknown** objects) override;
  HRESULT STDMETHODCALLTYPE Activate(HWND parent, LPCRECT rect, BOOL modal) override;
  HRESULT STDMETHODCALLTYPE Deactivate() override;
  HRESULT STDMETHODCALLTYPE GetPageInfo(PROPPAGEINFO* info) override;
  HRESULT STDMETHODCALLTYPE IsPageDirty() override;
  HRESULT STDMETHODCALLTYPE Apply() override;

  void SetModifiedFlag(BOOL modified = TRUE) { m_bDirty = modified; }
  BOOL IsModified() const { return m_bDirty; }
  // Whether the user changed control `id` since the page was opened or last applied.
  BOOL GetControlStatus(int id) const { return m_changed.count(id) != 0; }

  // For the DDP_ functions. Reads property `name` of the first object as `type`.
  HRESULT GetPropertyValue(LPCSTR name, VARTYPE type, CComVariant& value) const;
  // While applying: `value` is read after the dialog exchange has run, and set on every object
  // as property `name` when control `id` changed.
  void DeferPropertyPut(int id, LPCSTR name, std::function<CComVariant()> value);
  // Runs the deferred puts in their order; the first failure is the result of Apply.
  void PostProcessExchange();

 protected:
  // templateId: the child dialog; captionId: the string the frame shows as the page's title.
  COlePropertyPage(UINT templateId, UINT captionId);
  ~COlePropertyPage() override;

  // Notifications from the page's controls mark them changed and the page dirty.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // A page has no OK or Cancel of its own: Enter and Escape belong to the frame.
  void OnOK() override;
  void OnCancel() override;

 private:
  struct DeferredPut {
    int id;
    std::string name;
    std::function<CComVariant()> value;
  };

  UINT m_captionId;
  std::vector<CComPtr<IDispatch>> m_objects;
  std::set<int> m_changed;
  std::vector<DeferredPut> m_deferred;
  HRESULT m_applyResult = S_OK;
  BOOL m_bDirty = FALSE;
  // True while the page fills its controls, whose notifications are then no user's change.
  bool m_loading = false;
};
