// The preferences file as the program reads and writes it, held against Qt's settings class: the class wrote the
// file before, so a file it wrote must read the same, and the class must read what the program writes the same.
#include <gtest/gtest.h>

#include <QSettings>
#include <QStringList>
#include <climits>
#include <string>
#include <vector>

#include "platform/PreferenceFileText.h"
#include "platform/PreferenceValueText.h"
#include "tests/support/TempDir.h"

namespace {

/** One stored value: a text, a block of bytes, or a number (stored as its text). */
struct SValue {
  QString key;
  QVariant value;
};

QByteArray EveryByte() {
  QByteArray bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

const std::vector<SValue>& Values() {
  static const std::vector<SValue> values = {
      {"Plain", QStringLiteral("plain")},
      {"Empty", QString()},
      {"Settings/Chinese", QStringLiteral("扫描 结果")},
      {"Settings/Leading", QStringLiteral("  leading")},
      {"Settings/Trailing", QStringLiteral("trailing \t")},
      {"Settings/Comma", QStringLiteral("a, b,c")},
      {"Settings/Semicolon", QStringLiteral("a;b ; c")},
      {"Settings/Equals", QStringLiteral("a=b")},
      {"Settings/Quotes", QStringLiteral("say \"hi\" ' \"")},
      {"Settings/Backslashes", QStringLiteral("C:\\dir\\ a\\")},
      {"Settings/LineEnds", QStringLiteral("one\ntwo\r\nthree\tfour\a\b\f\v")},
      {"Settings/ControlThenDigits", QStringLiteral("\x01") + QStringLiteral("7fab\x1f") + QStringLiteral("9")},
      {"Settings/Nul", QString(QStringLiteral("a")).append(QChar(0)).append(QStringLiteral("1b"))},
      {"Settings/At", QStringLiteral("@at")},
      {"Settings/AtAt", QStringLiteral("@@twice")},
      {"Settings/LooksLikeBytes", QStringLiteral("@ByteArray(x)")},
      {"Settings/LooksLikeString", QStringLiteral("@String(x)")},
      {"Settings/LooksInvalid", QStringLiteral("@Invalid()")},
      {"Settings/Escapes", QStringLiteral("\\x41 \\101 \\n")},
      {"Settings/Delete", QStringLiteral("del\x7f")},
      {"Settings/Face", QString::fromUtf8("face \xF0\x9F\x98\x80 end")},
      {"Settings/Latin", QString::fromUtf8("caf\xC3\xA9 \xC3\xBF")},
      {"Bytes/Empty", QByteArray()},
      {"Bytes/Small", QByteArray("\0\1\2", 3)},
      {"Bytes/Every", EveryByte()},
      {"Bytes/Signs", QByteArray(") a,b;c=d \"\\ ")},
      {"Numbers/Negative", -7},
      {"Numbers/Largest", INT_MAX},
      {"Numbers/Smallest", INT_MIN},
      {"Deep/Sub/Name", QStringLiteral("deep")},
      {"General/Name", QStringLiteral("a group named General")},
      {"With Spaces/and %25 and 名字", QStringLiteral("odd names")},
  };
  return values;
}

std::string ValueTextOf(const QVariant& value) {
  if (value.typeId() == QMetaType::QByteArray) return PreferenceValueOfBytes(value.toByteArray());
  return PreferenceValueOfText(value.toString());
}

std::string Describe(const QVariant& value) {
  return QString::fromLatin1(value.typeName()).toStdString() + " " + value.toString().toStdString();
}

// The program's file, read by Qt's settings class: every value as it was stored, of its type, and nothing else.
TEST(PreferenceFileText, WhatTheProgramWritesQtsSettingsClassReadsTheSame) {
  TempDir dir;
  CPreferenceFileText text;
  for (const SValue& v : Values()) text.Set(v.key, ValueTextOf(v.value));
  const std::string path = dir.WriteFile("Geminor.ini", text.Serialize());

  const QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
  EXPECT_EQ(settings.status(), QSettings::NoError);
  EXPECT_EQ(settings.allKeys().size(), static_cast<qsizetype>(Values().size()));
  for (const SValue& v : Values()) {
    SCOPED_TRACE(v.key.toStdString());
    const QVariant read = settings.value(v.key);
    if (v.value.typeId() == QMetaType::QByteArray) {
      EXPECT_EQ(read.typeId(), QMetaType::QByteArray) << Describe(read);
      EXPECT_EQ(read.toByteArray(), v.value.toByteArray());
    } else {
      EXPECT_EQ(read.typeId(), QMetaType::QString) << Describe(read);
      EXPECT_EQ(read.toString(), v.value.toString());
    }
  }
}

// A file Qt's settings class wrote (the program's file before) reads the same: texts, numbers and byte blocks.
TEST(PreferenceFileText, AFileQtsSettingsClassWroteReadsTheSame) {
  TempDir dir;
  const std::string path = dir / "Geminor.ini";
  {
    QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
    for (const SValue& v : Values()) settings.setValue(v.key, v.value);
    settings.sync();
    ASSERT_EQ(settings.status(), QSettings::NoError);
  }
  CPreferenceFileText text;
  text.Parse(TempDir::ReadFile(path));
  for (const SValue& v : Values()) {
    SCOPED_TRACE(v.key.toStdString());
    const std::string* value = text.Find(v.key);
    ASSERT_NE(value, nullptr);
    if (v.value.typeId() == QMetaType::QByteArray) {
      EXPECT_EQ(PreferenceBytesOfValue(*value), v.value.toByteArray()) << *value;
    } else {
      EXPECT_EQ(PreferenceTextOfValue(*value), v.value.toString()) << *value;
    }
  }
  EXPECT_EQ(text.Find("Settings"), nullptr);
  EXPECT_EQ(text.Find("settings/chinese"), nullptr);
}

// A value set or a group removed changes that and nothing else: every other value of a file Qt's settings class
// wrote reads the same through that class afterwards.
TEST(PreferenceFileText, AChangeKeepsEveryOtherValue) {
  TempDir dir;
  const std::string path = dir / "Geminor.ini";
  {
    QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
    for (const SValue& v : Values()) settings.setValue(v.key, v.value);
  }
  CPreferenceFileText text;
  text.Parse(TempDir::ReadFile(path));
  text.Set("Settings/Chinese", PreferenceValueOfText(QStringLiteral("新的")));
  text.Set("New/Key", PreferenceValueOfText(QStringLiteral("added")));
  text.RemoveGroup("Bytes");
  text.RemoveGroup("Deep/Sub");
  dir.WriteFile("Geminor.ini", text.Serialize());

  const QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
  EXPECT_EQ(settings.value("Settings/Chinese").toString(), QStringLiteral("新的"));
  EXPECT_EQ(settings.value("New/Key").toString(), QStringLiteral("added"));
  for (const SValue& v : Values()) {
    SCOPED_TRACE(v.key.toStdString());
    if (v.key == "Settings/Chinese") continue;
    const bool removed = v.key.startsWith("Bytes/") || v.key.startsWith("Deep/Sub/");
    EXPECT_EQ(settings.contains(v.key), !removed);
    if (!removed) {
      EXPECT_EQ(settings.value(v.key).toString(), v.value.toString());
    }
  }
  text.RemoveGroup(QString());
  EXPECT_EQ(text.Serialize(), "");
}

// Lines written by hand read as Qt's settings class reads them: comments, blanks and junk, a byte-order mark, CR LF
// line ends, blanks around "=", a key given twice, quoted and escaped texts, lines joined by a backslash, lists, a
// section named in lower case. Written again, the file still reads the same through that class.
TEST(PreferenceFileText, LinesWrittenByHandReadAsQtsSettingsClassReadsThem) {
  const std::string hand =
      "\xEF\xBB\xBF; a comment\r\n"
      "top = value one \r\n"
      "\r\n"
      "[general]\r\n"
      "Again=first\n"
      "Again=second\n"
      "junk line without equals\n"
      "[Settings]\n"
      "  Quoted = \"a;b\" ; comment after it\n"
      "Semicolon=cut;here\n"
      "Escaped=tab\\there \\x4e2d\\101\\q end\n"
      "Joined=first \\\n"
      "second\n"
      "List=a, b , \"c\"\n"
      "Spaced=\"  kept  \"\n"
      "Slash\\Sub=below\n"
      "Percent%41=hex name\n"
      "EmptyValue=\n"
      "[%General]\n"
      "Name=in General\n"
      "[Unclosed\n"
      "Key=in unclosed\n";
  TempDir dir;
  const std::string handPath = dir.WriteFile("hand.ini", hand);
  const QSettings reference(QString::fromStdString(handPath), QSettings::IniFormat);
  const QStringList keys = reference.allKeys();
  ASSERT_GT(keys.size(), 10);

  CPreferenceFileText text;
  text.Parse(hand);
  for (const QString& key : keys) {
    SCOPED_TRACE(key.toStdString());
    const std::string* value = text.Find(key);
    ASSERT_NE(value, nullptr);
    const QVariant expected = reference.value(key);
    if (expected.typeId() == QMetaType::QString) {
      EXPECT_EQ(PreferenceTextOfValue(*value), expected.toString()) << *value;
    } else {
      EXPECT_EQ(PreferenceTextOfValue(*value), std::nullopt) << *value << " " << Describe(expected);
    }
  }

  const std::string againPath = dir.WriteFile("again.ini", text.Serialize());
  const QSettings again(QString::fromStdString(againPath), QSettings::IniFormat);
  EXPECT_EQ(again.allKeys(), keys);
  for (const QString& key : keys) EXPECT_EQ(again.value(key), reference.value(key)) << key.toStdString();
}

}  // namespace
