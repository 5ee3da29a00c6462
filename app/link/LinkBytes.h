#pragma once

// The wire constants of the link with a site interface. This header holds values only, no code:
// the simulated site interface (tools/simsi) includes it too, while the frame and CRC code of
// each side is written separately, so that a mistake in one is caught by the other.

#include <cstdint>

namespace zamo::linkbytes {

// Control bytes, sent and received outside frames.
inline constexpr std::uint8_t kSOH = 1;  // first byte of every frame and alarm packet
inline constexpr std::uint8_t kEOT = 4;  // end of a transmission
inline constexpr std::uint8_t kENQ = 5;  // the program's call to the hub
inline constexpr std::uint8_t kACK = 6;  // positive acknowledgement
inline constexpr std::uint8_t kNAK = 21; // negative acknowledgement; also the hub's answer to ENQ
inline constexpr std::uint8_t kCAN = 24; // the receiver rejects the transfer so far

// Hub addresses: the default of a new link object, the one every site interface is given, and the
// address that calls any hub (used only by the hub-address query).
inline constexpr std::uint16_t kDefaultHubAddress = 0xFF33;
inline constexpr std::uint16_t kSiteHubAddress = 0xAC66;
inline constexpr std::uint16_t kAnyHubAddress = 0xFFFF;

// Destination byte of a command frame that is meant for the hub itself; 0 to 100 are controllers.
inline constexpr std::uint8_t kHubDestination = 0xFE;
inline constexpr int kMaxInterfaceNumber = 100;

// Command types to the hub.
inline constexpr std::uint8_t kHubAlarmRequest = 1;
inline constexpr std::uint8_t kHubInitialise = 2;
inline constexpr std::uint8_t kHubRemoveInterface = 3;
inline constexpr std::uint8_t kAlarmRequestData = 0x10;
// Command types to a controller interface.
inline constexpr std::uint8_t kSensorSetting = 1;
inline constexpr std::uint8_t kSensorDelay = 4;

// Outgoing frame: SOH, n, 255-n, address high, address low, L, L data bytes, CRC high, CRC low.
inline constexpr int kFrameOverhead = 8;
inline constexpr int kFrameLengthOffset = 5;
inline constexpr int kFrameDataOffset = 6;
inline constexpr int kMaxProgramPacketData = 32;
inline constexpr int kCommandFrameLength = 11;

// Alarm packet from the hub: SOH, n, 255-n, L (at most 33), L data bytes, CRC high, CRC low.
inline constexpr int kAlarmPacketOverhead = 6;
inline constexpr int kAlarmPacketLengthOffset = 3;
inline constexpr int kAlarmPacketDataOffset = 4;
inline constexpr int kMaxAlarmPacketData = 33;
inline constexpr int kAlarmRecordSize = 4;

// Interface header byte 2: 12 for Vosk (2) and Kelvo (3), 9 for every other type.
inline constexpr std::uint8_t kHeaderLongImage = 12;
inline constexpr std::uint8_t kHeaderShortImage = 9;

// CRC-16/XMODEM: polynomial 0x1021, initial value 0, no reflection, no final XOR.
inline constexpr std::uint16_t kCrcPolynomial = 0x1021;

} // namespace zamo::linkbytes
