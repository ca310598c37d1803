// Marking operations on the duplicate list itself: smart marking by last-write time and marking by extension.
#pragma once

#include <cstddef>
#include <string>

class CDupGroup;
class CDupList;

/**
 * Smart marking of one group: every mark is cleared, then every file is marked except the newest one
 * (`keepOldest` false) or the oldest one, and except every file whose time equals the kept file's; such a tie
 * sets `tie`. Files of equal time keep their group order.
 */
void SmartMarkGroup(CDupGroup& group, bool& tie, bool keepOldest);

/** Smart marking of every group of the list (null entries skipped); replaces every earlier mark. */
void SmartMarkAllGroups(CDupList& list, bool& tie, bool keepOldest);

/** Smart marking of every group keeping the oldest file of each: SmartMarkAllGroups with `keepOldest` set. */
void SmartMarkAllGroupsKeepOldest(CDupList& list, bool& tie);

/**
 * Marks every file of every group whose extension (with its dot) equals `extension`, ASCII letters compared
 * without regard to case; no mark is cleared. Answers how many files matched.
 */
size_t MarkFilesByExtension(CDupList& list, const std::string& extension);

/** True when two extensions are equal with ASCII letters folded. */
bool SameExtension(const std::string& a, const std::string& b);
