// The world tool's network frame command (worldtool.cpp lists it).
#pragma once

#include <string>
#include <vector>

// netframe --id I [--payload HEX] [--player P] [--machine M] [--to T] --sender USER [--length N]: the
// datagram a peer's store client sends, as one hex line: the link layer's update carrying the session's data
// packet from machine M to machine T carrying game message I with the payload, signed by player P of machine
// M. netframe status --left|--joined --position N --sender USER: the server's player status update for the
// user at the position. USER is a store id in 16 hex digits or a name, written as {id:NAME} for the store
// service's inject file to fill in; --length sets the update's length field (its payload's size when not
// given), so that a frame may lie about it.
int CommandNetFrame(const std::vector<std::string>& args);
