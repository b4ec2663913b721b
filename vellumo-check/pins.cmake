# Pins of SIDECAR entries to the text they were placed against (src/pins.hpp).
target_sources(vellumo_check PRIVATE
  src/pins/compare_pins.cpp
  src/pins/fingerprint.cpp
  src/pins/fix_positions.cpp
  src/pins/lock_file.cpp
  src/pins/placement.cpp
  src/pins/write_lock.cpp
  src/pins/written_placement.cpp
)
# The pins read the SIDECAR's outline (vellumo/sidecar_outline.hpp).
target_link_libraries(vellumo_check PUBLIC vellumo_inject)
