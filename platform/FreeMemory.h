// Giving freed heap memory back to the system between the stages of a long job.
#pragma once

/**
 * Hands the pages of the heap that are free back to the system, in every arena, so that a stage that freed
 * much (a walk's listings, a comparison's read state) does not leave them counted to the process while the
 * next stage grows. Costs one pass over the heap's free lists.
 */
void ReturnFreeMemory();
