// File paths between the engine's raw bytes and the texts the widgets show.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

/** The text a widget shows for a path held as the file system's bytes. */
inline QString PathToText(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

/** The file system's bytes of a path a widget holds. */
inline std::string TextToPath(const QString& text) { return QFile::encodeName(text).toStdString(); }
