/*
 * Moves values between a property page's members and the properties of its objects, in the
 * direction m_bSaveAndValidate gives. When the exchange's window is not a COlePropertyPage, the
 * calls do nothing.
 */
#include "platform/com/PropertyPageExchange.h"

#include "platform/com/Bstr.h"
#include "platform/com/COlePropertyPage.h"

namespace {

COlePropertyPage* PageOf(CDataExchange* exchange) {
  return exchange ? dynamic_cast<COlePropertyPage*>(exchange->m_pDlgWnd) : nullptr;
}

}  // namespace

void DDP_Check(CDataExchange* exchange, int id, BOOL& member, LPCSTR propertyName) {
  COlePropertyPage* page = PageOf(exchange);
  if (!page) return;
  if (exchange->m_bSaveAndValidate) {
    // The lambda holds a reference and reads the member only when it is run, so it sees what the
    // later DDX_ call stored; the member must live until then.
    page->DeferPropertyPut(id, propertyName, [&member] { return CComVariant(member != FALSE); });
    return;
  }
  CComVariant value;
  // A failed read leaves the member as it was.
  if (SUCCEEDED(page->GetPropertyValue(propertyName, VT_BOOL, value))) member = value.boolVal != VARIANT_FALSE;
}

void DDP_Text(CDataExchange* exchange, int id, CString& member, LPCSTR propertyName) {
  COlePropertyPage* page = PageOf(exchange);
  if (!page) return;
  if (exchange->m_bSaveAndValidate) {
    page->DeferPropertyPut(id, propertyName, [&member] { return CComVariant(static_cast<LPCSTR>(member)); });
    return;
  }
  CComVariant value;
  if (SUCCEEDED(page->GetPropertyValue(propertyName, VT_BSTR, value))) {
    member = CString(value.bstrVal ? value.bstrVal : "");
  }
}

void DDP_PostProcessing(CDataExchange* exchange) {
  COlePropertyPage* page = PageOf(exchange);
  if (page && exchange->m_bSaveAndValidate) page->PostProcessExchange();
}
