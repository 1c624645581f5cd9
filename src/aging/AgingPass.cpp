#include "aging/AgingPass.h"
