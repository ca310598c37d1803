// Shell commands: open, open the folder, terminal, properties, a folder chooser, clipboard, file-type icons.
#pragma once

#include <QIcon>
#include <QString>
#include <QUrl>
#include <string>
#include <vector>

class QWidget;

/**
 * The file URL of an absolute path, built only by QUrl::fromLocalFile so that no character of the
 * name is read as a scheme, query or fragment. An invalid URL for a relative path or for a name
 * that the desktop cannot be given without changing it (bytes that are not valid text).
 */
QUrl LocalFileUrl(const std::string& path);

/** The folder a path stands in: the path itself for a folder, else its folder with the trailing "/". */
std::string ExploreFolderOf(const std::string& path);

/** The terminal program: $TERMINAL, else "x-terminal-emulator". */
std::string GetCommandInterpreter();

/**
 * Opens the file with the desktop's program for it; true when the desktop took it. A vanished or unopenable
 * file is reported at once, a file the desktop then cannot open when it says so ("没有程序能打开此文件：").
 */
bool ShellOpen(const std::string& path, QWidget* parent = nullptr);
/**
 * Opens the folder that holds the path (the folder itself for a folder) in the file manager; true when the
 * desktop took it. A folder the desktop then cannot open is reported when it says so ("无法打开文件夹：").
 */
bool ShellExplore(const std::string& path, QWidget* parent = nullptr);
/** Starts the terminal with the path's folder as its working folder. */
bool OpenCommandPrompt(const std::string& path, QWidget* parent = nullptr);
/** Shows the file's properties in a dialog of their own; a vanished file is reported. */
bool ShellProperties(const std::string& path, QWidget* parent = nullptr);

/**
 * The folder chooser titled "选择文件夹...", opening at `start` when given (a typed path must name a folder);
 * the chosen folder's path is appended to `result`. True when a folder was chosen.
 */
bool BrowseForFolder(std::string& result, QWidget* owner, const std::string& start = {});

/**
 * Puts the text on the clipboard as it stands, its bytes decoded as the file system's names are (PathToText), so
 * that a name that is not valid text reads the same from every place that copies it.
 */
void PlaceTextOnClipboard(const std::string& text);
/** Puts the strings on the clipboard as lines: each string that is not empty, in order, followed by CR LF. */
void CopyStringsToClipboard(const std::vector<std::string>& strings);
/** Puts one text on the clipboard as CopyStringsToClipboard does, so that it ends with CR LF. */
void CopyTextToClipboard(const std::string& text);

/** The small icon of the file's type (GUI thread). */
QIcon GetShellSmallIcon(const std::string& path);
