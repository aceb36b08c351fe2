// SPDX-License-Identifier: LicenseRef-Quantavo
#pragma once
// The twenty conversion types by name. The numbers are stored in the settings file
// ("LastConvType", "ConvUnitSetN"), index the conversion type dialog's options and choose help
// topics: they never change.
namespace quantavo::ConvType {

inline constexpr int Linear = 0;
inline constexpr int Area = 1;
inline constexpr int Volume = 2;
inline constexpr int Mass = 3;
inline constexpr int Temperature = 4;
inline constexpr int Angle = 5;
inline constexpr int Velocity = 6;
inline constexpr int Force = 7;
inline constexpr int Density = 8;
inline constexpr int Time = 9;
inline constexpr int Torque = 10;
inline constexpr int Energy = 11;
inline constexpr int Pressure = 12;
inline constexpr int FlowMassTime = 13;
inline constexpr int FlowVolumeTime = 14;
// The user-defined slots 0-3.
inline constexpr int UserDefined0 = 15;
inline constexpr int UserDefined1 = 16;
inline constexpr int UserDefined2 = 17;
inline constexpr int UserDefined3 = 18;
inline constexpr int Power = 19;

}  // namespace quantavo::ConvType
