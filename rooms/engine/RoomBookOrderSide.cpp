/*
 * Holds the process's single OrderSide: SetRoomBookOrderSide takes ownership and replaces any
 * former side, and RoomBookOrderSide raises until one has been set.
 */
#include "rooms/engine/RoomBookOrderSide.h"

#include <stdexcept>
#include <utility>

namespace vrooms {

namespace {

std::unique_ptr<OrderSide>& CurrentSide()
{
    static std::unique_ptr<OrderSide> side;
    return side;
}

} // namespace

OrderSide& RoomBookOrderSide()
{
    if (!CurrentSide())
        throw std::logic_error("The room book has no order side.");
    return *CurrentSide();
}

void SetRoomBookOrderSide(std::unique_ptr<OrderSide> side)
{
    CurrentSide() = std::move(side);
}

} // namespace vrooms
