#pragma once
// CPU time consumed by the calling thread, in seconds.

namespace gorak::host {

double threadCpuSeconds();

}  // namespace gorak::host
