#include "Translate.h"

#include "Win32Text.h"

namespace talonex::win32 {

void LoadTranslations() {}
void LoadTranslations(unsigned short) {}
bool Translated() { return false; }
std::string Tr(const char*, std::string_view source) { return std::string(source); }
std::wstring TrW(const char* context, std::string_view source) { return WideFromUtf8(Tr(context, source)); }
std::wstring TrW(const TUserText& text) { return WideFromUtf8(FillArgs(Tr("TWindowLogic", text.Source), text.Args)); }

}  // namespace talonex::win32
