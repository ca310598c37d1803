// The type name of a file extension ("PDF document"), as the desktop's MIME database gives it.
#pragma once

#include <string>

/**
 * The type name of an extension given with its dot (".pdf"); cached per extension, safe on any
 * thread. An extension the database does not know gives "XYZ 文件"; no extension gives "文件".
 * Throws std::bad_alloc, as an allocation does, when the process has no room left for the look-up.
 */
std::string FileTypeNameOfExtension(const std::string& ext);
