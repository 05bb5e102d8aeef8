#pragma once

// Thrown by pointer; the catcher reads value and deletes the object.
template <class T>
class NException {
public:
    explicit NException(T v) : value(v) {}
    virtual ~NException() {}
    T value;
};
