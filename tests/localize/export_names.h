// The names under which the module exports DQVLocalizeDll (the compiler's
// names for the methods and for their uCodePage statics), as a host that
// looks them up by name uses them.
#pragma once

// The calling convention of the methods found by name: GCC's thiscall on
// 32-bit Windows, the ordinary one elsewhere.
#if defined(_WIN32) && !defined(_WIN64)
#define METHOD_CALL __attribute__((thiscall))
#else
#define METHOD_CALL
#endif

namespace export_names {

constexpr char kWideToMulti[] = "_ZN14DQVLocalizeDll24QVTN_WideCharToMultiByteEPKtiPci";
constexpr char kMultiToWide[] = "_ZN14DQVLocalizeDll24QVTN_MultiByteToWideCharEPKciPti";
constexpr char kWideToMultiCodePage[] =
    "_ZZN14DQVLocalizeDll24QVTN_WideCharToMultiByteEPKtiPciE9uCodePage";
constexpr char kMultiToWideCodePage[] =
    "_ZZN14DQVLocalizeDll24QVTN_MultiByteToWideCharEPKciPtiE9uCodePage";
constexpr char kGetStringPointer[] = "_ZN14DQVLocalizeDll15GetStringFromIDEjPPt";
constexpr char kGetStringText[] =
    "_ZN14DQVLocalizeDll15GetStringFromIDEjRNSt7__cxx1112basic_stringItSt11char_traitsItESaItEEERKS5_";

}  // namespace export_names
