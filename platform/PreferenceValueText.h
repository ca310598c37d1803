// A value of the preferences file as it stands after "=": written and read as Qt's settings class writes and reads
// it, so that a file that class wrote reads the same, and the file stays one that class reads.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

/**
 * The text of a value that holds `text` (a number is stored as its decimal text): escaped, quoted where it holds
 * ";", "," or "=" or begins or ends with a space, and marked where it begins with "@" or holds a NUL, as Qt's
 * settings class writes it in its INI format.
 */
std::string PreferenceValueOfText(const QString& text);

/** The text of a value that holds the block of bytes `bytes`: "@ByteArray(...)" with its bytes escaped. */
std::string PreferenceValueOfBytes(const QByteArray& bytes);

/**
 * What the value text `raw` holds as one text: the text, or a block of bytes read as UTF-8. Nothing for a list of
 * texts (an unquoted ","), "@Invalid()", or a value of a kind the program never stores (a rectangle, a variant).
 */
std::optional<QString> PreferenceTextOfValue(std::string_view raw);

/** What the value text `raw` holds as a block of bytes: the bytes, or a text as UTF-8. Nothing where
 *  PreferenceTextOfValue answers nothing. */
std::optional<QByteArray> PreferenceBytesOfValue(std::string_view raw);
