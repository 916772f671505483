# Every picture of the game, relative to the project root. tools/artgen
# draws them all; the list here is what gets compiled in.
set(_vemko_pictures
  goldfish1_small goldfish2_small goldfish3_small goldfish4_small
  goldfish5_small goldfish6_small goldfish7_small goldfish8_small
  fish2_1_small fish2_2_small fish2_3_small fish2_4_small
  fish2_5_small fish2_6_small fish2_7_small fish2_8_small
  title_small titlenum_small logo2_small
  pointer1_small pointer2_small pointer3_small
  kinlist1_small kinlist2_small
  num0 num1 num2 num3 num4 num5 num6 num7 num8 num9
  hour min sec
  startlogo_small bootlogo presents
  hard_small hardoff_small easy_small easyoff_small
  A B C D E F G H I J K L M N O P Q R S T U V W X Y Z dot Hihun
  arrow1 arrow2 del)
set(VEMKO_IMAGE_FILES)
foreach(_p IN LISTS _vemko_pictures)
  list(APPEND VEMKO_IMAGE_FILES images/${_p}.png)
endforeach()
