// Helpers shared by the filter pages.
#pragma once

class QButtonGroup;

/** Checks the button with `id` and unchecks every other one of the group (no button for an
 *  unknown id), although an exclusive group keeps one button checked by itself. */
void CheckOnly(QButtonGroup* group, int id);
