/*
 * Runs one WQL query through COM. It creates a WMI locator, connects to the namespace, sets the
 * proxy's security, executes the query forward-only, and reads each row's requested properties as
 * text through PropertyText. Each COM object goes into a ComPtr as soon as it is obtained, and
 * each BSTR argument into a UniqueBstr. A failure at any step up to and during the row loop gives
 * nullopt, while a successful query with no rows gives an empty table.
 */
#include "wmi_query_win.h"

#include <windows.h>
#include <wbemcli.h>

#include "base/win/handles.h"

namespace Thermolyx {

namespace {

template <typename Interface>
using ComPtr = Base::UniqueComPtr<Interface>;

// A property that can't be read, or can't be turned into a BSTR, gives an empty string, so callers
// can't tell the two cases apart.
std::wstring PropertyText(IWbemClassObject& row, const wchar_t* property) {
    std::wstring text;
    VARIANT value;
    ::VariantInit(&value);
    if (SUCCEEDED(row.Get(property, 0, &value, nullptr, nullptr))) {
        VARIANT asText;
        ::VariantInit(&asText);
        // Numbers as text in the invariant form, so that "45.5" never reads "45,5".
        if (SUCCEEDED(::VariantChangeTypeEx(&asText, &value, LOCALE_INVARIANT, 0, VT_BSTR)) &&
            asText.bstrVal != nullptr) {
            // Takes the length from the BSTR itself rather than scanning for a null.
            text.assign(asText.bstrVal, ::SysStringLen(asText.bstrVal));
        }
        ::VariantClear(&asText);
    }
    ::VariantClear(&value);
    return text;
}

}  // namespace

std::optional<std::vector<std::vector<std::wstring>>> QueryWmi(const wchar_t* nameSpace, const wchar_t* query,
                                                               const std::vector<const wchar_t*>& properties) {
    IWbemLocator* rawLocator = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                  reinterpret_cast<void**>(&rawLocator)))) {
        return std::nullopt;
    }
    ComPtr<IWbemLocator> locator(rawLocator);
    IWbemServices* rawServices = nullptr;
    Base::UniqueBstr nameSpaceText(::SysAllocString(nameSpace));
    if (FAILED(locator.Get()->ConnectServer(nameSpaceText.Get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                            &rawServices))) {
        return std::nullopt;
    }
    ComPtr<IWbemServices> services(rawServices);
    // WMI answers a proxy only with impersonation allowed.
    ::CoSetProxyBlanket(services.Get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                        RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
    Base::UniqueBstr language(::SysAllocString(L"WQL"));
    Base::UniqueBstr queryText(::SysAllocString(query));
    IEnumWbemClassObject* rawRows = nullptr;
    // Forward-only with immediate return: rows arrive one at a time as Next asks for them, and the
    // enumerator can't be rewound.
    if (FAILED(services.Get()->ExecQuery(language.Get(), queryText.Get(),
                                         WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr, &rawRows))) {
        return std::nullopt;
    }
    ComPtr<IEnumWbemClassObject> rows(rawRows);
    std::vector<std::vector<std::wstring>> table;
    for (;;) {
        IWbemClassObject* rawRow = nullptr;
        ULONG returned = 0;
        const HRESULT next = rows.Get()->Next(WBEM_INFINITE, 1, &rawRow, &returned);
        // When the rows run out, Next gives WBEM_S_FALSE, which is a success code, so the loop
        // ends and returns the table built so far.
        if (next != WBEM_S_NO_ERROR || returned == 0) {
            // A query that fails part way (the monitor closing) tells nothing sure.
            if (FAILED(next)) {
                return std::nullopt;
            }
            break;
        }
        ComPtr<IWbemClassObject> row(rawRow);
        std::vector<std::wstring> texts;
        texts.reserve(properties.size());
        for (const wchar_t* property : properties) {
            // Columns follow the order of properties, so table[i][j] is properties[j] of the i-th
            // row.
            texts.push_back(PropertyText(*row.Get(), property));
        }
        table.push_back(std::move(texts));
    }
    return table;
}

}  // namespace Thermolyx
