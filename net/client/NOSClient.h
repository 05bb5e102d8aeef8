#pragma once

#include "net/common/NOSConnection.h"

// The client library's connection: starts Winsock and connects.
class NOSClient : public NOSConnection {
public:
    ~NOSClient() override;
    bool Connect(const char* host, unsigned short port, int type);
    int Close() override;

private:
};
