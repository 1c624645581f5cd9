#include "aging/Adjustments.h"
