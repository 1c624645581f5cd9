#include "exchange/Conversion.h"
