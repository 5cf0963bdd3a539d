#include "service/transfer_control.h"
