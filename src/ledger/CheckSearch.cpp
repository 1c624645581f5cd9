#include "ledger/CheckSearch.h"
