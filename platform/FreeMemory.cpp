// Giving freed heap memory back to the system between the stages of a long job.
#include "platform/FreeMemory.h"

#include <malloc.h>

void ReturnFreeMemory() { ::malloc_trim(0); }
