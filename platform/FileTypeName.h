// The type name of a file extension ("PDF document"), as the desktop's MIME database gives it.
#pragma once

#include <string>

/**
 * The type name of an extension given with its dot (".pdf"); cached per extension, safe on any
 * thread. An extension the database does not know gives "XYZ 文件"; no extension gives "文件".
 */
std::string FileTypeNameOfExtension(const std::string& ext);
