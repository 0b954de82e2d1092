# The two set-up commands: `make run` and `make test` (see README.md); and
# `make deb` for the Debian package and `make windows` for the Windows
# installer.
BUILD ?= build-run
GENERATOR ?= Ninja

.PHONY: build run test deb windows clean

# The program alone, in a folder of its own: a build without the tests needs
# neither GoogleTest nor Google Benchmark, and a compiler's new warning stays a
# warning here. The test command builds in build/, with the tests and with
# warnings as errors, so that neither command undoes the other's choices.
build:
	bash scripts/install-deps.sh run
	cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DVARDELLE_WERROR=OFF
	cmake --build $(BUILD) --target vardelle

run: build
	./$(BUILD)/app/vardelle

test:
	bash scripts/install-deps.sh test
	bash scripts/run-tests.sh

deb:
	bash scripts/install-deps.sh deb
	bash scripts/build-deb.sh

# Cross-built with MinGW-w64 against Qt's base module, which the first run
# builds from Debian's source package and keeps (see scripts/build-qt-windows.sh).
windows:
	bash scripts/install-deps.sh windows
	bash scripts/build-windows.sh

clean:
	rm -rf $(BUILD) build build-*
