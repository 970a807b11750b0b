/* A simulated receiver for C programs: one receiver (channel 2) with one paired device
   (channel 3, "Simulated mouse") online, both ready for an update of imageLength bytes.
   Install it with radiolink_set_transport_hooks(simreceiver_hooks(sim)). */
#pragma once

#include "radiolink_sim.h"

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

void* simreceiver_create(size_t imageLength);
const RadiolinkTransportHooks* simreceiver_hooks(void* sim);
/* Nonzero when the device on the channel received exactly this image. */
int simreceiver_received(void* sim, int channel, const uint8_t* image, size_t length);
void simreceiver_destroy(void* sim);

#ifdef __cplusplus
}
#endif
