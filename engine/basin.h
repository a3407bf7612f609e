// Basin filling and the flow map.
#ifndef MOX_ENGINE_BASIN_H
#define MOX_ENGINE_BASIN_H

int fillb(int iterations);
int find_ua();

#endif
