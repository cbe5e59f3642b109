# The Debian package: `cpack -G DEB` in the build folder (./build.sh package)
# writes glimmerax_<version>_<arch>.deb from the install rules, with /usr as
# the prefix; dependencies come from dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME glimmerax)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Glimmerax developers")
set(CPACK_PACKAGE_CONTACT "The Glimmerax developers <glimmerax@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "light controller for discos, parties and small stages")
set(CPACK_PACKAGE_DESCRIPTION
"Glimmerax drives lamps and DMX fixtures to the music. On a canvas you place
modules and wire them together: buttons, faders, the sound card's spectrum,
beats and tempo, DMX, network and hardware inputs feed logic, timing and fade
modules, which drive lamps, DMX fixtures (through OLA: USB, Art-Net, sACN),
on-screen lamps and meters, and the show's scenes and programs.
.
The package holds the program, the beat detector, the DMX bridge, the port
driver installer, the mailbox tool and every module library.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://glimmerax.github.io/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The platform and audio libraries live beside the program, not on the
# system's library path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ola")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qlcplus-data")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
