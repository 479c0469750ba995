#pragma once

// Hands the orders engine to the room book (vrooms::OrderSide), which makes orders and quotes
// from bookings.
void InstallOrdersHooks();
