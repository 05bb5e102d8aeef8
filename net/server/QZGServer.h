#pragma once

// The server library's exports.
bool QZGS_Create(unsigned short port, const char* key);
void QZGS_Shutdown();

// Limits for the next QZGS_Create; an unknown option gives false.
enum QZGSLimitEnum {
    QZGSLimitMaxClients = 0,
    QZGSLimitJoinMs = 1,
    QZGSLimitFrameMs = 2,
    QZGSLimitStallMs = 3,
    QZGSLimitGraceMs = 4,
    QZGSLimitQueueBytes = 5,
};
extern "C" bool QZGS_SetLimit(int which, int value);
