// What the result manager does with the marked files.
#pragma once

/** The result manager's mode: the one action it runs on the marked files. */
enum class EResultMgrMode {
  Move = 0,
  Delete = 1,
  Zip = 2,
};
