// The user's language as a Windows language id (0x0804 Chinese PRC, 0x0409 English US...).
#include "platform/UserLanguage.h"

#include <QLocale>

namespace {

// One table row: a Qt language and territory paired with a Windows language id.
struct LangIdOfLocale {
  QLocale::Language language;
  QLocale::Territory territory;  // AnyTerritory: the language's usual id
  uint16_t langId;
};

// The look-up answers the first row whose language matches and whose territory is AnyTerritory or
// the locale's own, so a language's named territories must stand before its AnyTerritory row:
// Chinese in Taiwan meets the 0x0404 row before the Chinese AnyTerritory row with 0x0804.
constexpr LangIdOfLocale kLangIds[] = {
    {QLocale::Chinese, QLocale::China, 0x0804},
    {QLocale::Chinese, QLocale::Taiwan, 0x0404},
    {QLocale::Chinese, QLocale::HongKong, 0x0C04},
    {QLocale::Chinese, QLocale::Singapore, 0x1004},
    {QLocale::Chinese, QLocale::Macau, 0x1404},
    {QLocale::Chinese, QLocale::AnyTerritory, 0x0804},
    {QLocale::English, QLocale::UnitedKingdom, 0x0809},
    {QLocale::English, QLocale::AnyTerritory, 0x0409},
    {QLocale::German, QLocale::AnyTerritory, 0x0407},
    {QLocale::French, QLocale::AnyTerritory, 0x040C},
    {QLocale::Spanish, QLocale::AnyTerritory, 0x0C0A},
    {QLocale::Italian, QLocale::AnyTerritory, 0x0410},
    {QLocale::Japanese, QLocale::AnyTerritory, 0x0411},
    {QLocale::Korean, QLocale::AnyTerritory, 0x0412},
    {QLocale::Portuguese, QLocale::Brazil, 0x0416},
    {QLocale::Portuguese, QLocale::AnyTerritory, 0x0816},
    {QLocale::Russian, QLocale::AnyTerritory, 0x0419},
    {QLocale::Dutch, QLocale::AnyTerritory, 0x0413},
    {QLocale::Polish, QLocale::AnyTerritory, 0x0415},
};

}  // namespace

uint16_t GetUserDefaultLangID() {
  const QLocale locale = QLocale::system();
  for (const LangIdOfLocale& entry : kLangIds)
    if (entry.language == locale.language() &&
        (entry.territory == QLocale::AnyTerritory || entry.territory == locale.territory()))
      return entry.langId;
  // A language with no row, such as Swedish, falls through to the English US id.
  return 0x0409;
}
