// What a rider reads off the screen: where the ride stands on the course and how the ground
// ahead falls. Shared by every riding policy so they all look at the same things.
#pragma once

class Ride;

// World x of the lead point: the spot on the course the ride is about to test.
int leadPointX(const Ride& play);
// The course point holding world x.
int sectionAt(const Ride& play, int x);
// Ground angle (binary degrees) of the section starting at point s, descending positive.
float sectionAngle(const Ride& play, int s);
// How many course points ahead of the lead point a rock or bush is jumped at this speed.
int jumpLookAhead(float speed);
