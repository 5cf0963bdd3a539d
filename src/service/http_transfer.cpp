#include "service/http_transfer.h"
