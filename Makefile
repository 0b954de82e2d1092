# The two set-up commands: `make run` and `make test` (see README.md).
BUILD ?= build
GENERATOR ?= Ninja

.PHONY: deps build run test clean

deps:
	bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) --target vardelle

run: build
	./$(BUILD)/app/vardelle

test: deps
	bash scripts/run-tests.sh

clean:
	rm -rf $(BUILD) build-*
