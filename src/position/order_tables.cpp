#include "position/order_tables.h"

thread_local constinit OrderTables ordering{};

