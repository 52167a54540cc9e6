// The physics module in one include: bodies, colliders, joints, contacts and the world.
#pragma once

#include "host/physics/box_collider.h"
#include "host/physics/capsule_collider.h"
#include "host/physics/collider.h"
#include "host/physics/cone_twist_joint.h"
#include "host/physics/contact.h"
#include "host/physics/hinge_joint.h"
#include "host/physics/joint.h"
#include "host/physics/physics_world.h"
#include "host/physics/plane_collider.h"
#include "host/physics/rigidbody.h"
#include "host/physics/sphere_collider.h"
