#pragma once

#include <QtGlobal>

// While one lives, a block the thread is about to take counts as taken by
// the checks of the memory, as the blocks that parts wait for do.
class RoomAboutToBeTaken
{
public:
    explicit RoomAboutToBeTaken(double bytes);
    ~RoomAboutToBeTaken();
    RoomAboutToBeTaken(const RoomAboutToBeTaken &) = delete;
    RoomAboutToBeTaken &operator=(const RoomAboutToBeTaken &) = delete;

private:
    qint64 m_bytes;
};
