// A resident copy is the same image as this program's own, so each of its
// fields lies at the offset of the same field here: the start-up part names
// a field of the copy by naming its own.
#pragma once
#include <type_traits>

#include "platform/dos.h"
#include "platform/far.h"

template <class T>
T read_from_resident(Segment resident, const T& own) {
    return far_memory::read<T>(resident, dos::near_offset(&own));
}

template <class T>
void write_to_resident(Segment resident, const T& own, std::type_identity_t<T> value) {
    far_memory::write<T>(resident, dos::near_offset(&own), value);
}

// Gives the copy's field the value this image holds.
template <class T>
void copy_to_resident(Segment resident, const T& own) {
    write_to_resident(resident, own, own);
}
